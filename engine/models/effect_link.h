#pragma once
// The link a model shares with the effects anchored to it: the model it
// stands for (null once the model is gone) and the number of effects that
// use it. The model clears its side when it goes; whichever side lets go
// last frees the link.

class ModelInstance;

class EffectLink {
public:
    explicit EffectLink(ModelInstance* m = nullptr) : model(m) {}
    EffectLink(const EffectLink&) = delete;
    EffectLink& operator=(const EffectLink&) = delete;

    // One more effect uses the link; the new count.
    int AddRef() { return ++users; }
    // An effect lets go of the link; frees it when nothing refers to it any more.
    void DropRef();
    // The model goes away; frees the link when no effect uses it.
    void ReleaseModel();

    ModelInstance* model = nullptr;
    int users = 0;

private:
    ~EffectLink() = default;
    // Frees the link when its count is 0 and it refers to nothing.
    void Release();
};
