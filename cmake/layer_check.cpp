// A program with nothing in it: the layer checks link a whole lower layer into it.
int main() { return 0; }
