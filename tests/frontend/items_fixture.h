#pragma once
// Lines of the item table in its fixed columns, for tests that need item
// names, prices, bays and displacements.

#include <string>

namespace fetest {

// One items.ini line in its columns: name 3, price 23, bay 30, type 36,
// component 42, displacement 55, index character 60.
inline std::string item_line(const std::string& name, int price, int bay, const std::string& type, int displacement,
                             char index)
{
    std::string line(88, ' ');
    const auto put = [&line](size_t at, const std::string& text) { line.replace(at, text.size(), text); };
    put(3, name);
    put(23, std::to_string(price));
    put(30, std::to_string(bay));
    put(36, type);
    put(55, std::to_string(displacement));
    line[60] = index;
    return line;
}

}  // namespace fetest
