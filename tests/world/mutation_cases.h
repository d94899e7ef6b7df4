#pragma once
// Table-driven validator tests: each case changes a copy of a valid record and says whether
// the validator must still accept it.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace record_test {

using json = nlohmann::json;

struct Case {
    std::string name;
    std::function<void(json&)> change;
    bool accepted;
};

inline const double NaN = std::numeric_limits<double>::quiet_NaN();
inline const double INF = std::numeric_limits<double>::infinity();

// Sets a value; a key path "a/b/0" walks objects and lists.
inline std::function<void(json&)> set(const std::string& path, json value) {
    return [path, value](json& v) {
        json* node = &v;
        size_t start = 0;
        while (true) {
            size_t slash = path.find('/', start);
            std::string part = path.substr(start, slash - start);
            bool index = !part.empty() && std::isdigit(static_cast<unsigned char>(part[0])) &&
                         node->is_array();
            json& next = index ? (*node)[std::stoul(part)] : (*node)[part];
            if (slash == std::string::npos) {
                next = value;
                return;
            }
            node = &next;
            start = slash + 1;
        }
    };
}

inline std::function<void(json&)> erase(const std::string& key) {
    return [key](json& v) { v.erase(key); };
}

template <typename Valid>
void check_cases(const json& base, const std::vector<Case>& cases, Valid valid) {
    ASSERT_TRUE(valid(base)) << "the base record must be valid";
    for (const Case& c : cases) {
        json v = base;
        c.change(v);
        EXPECT_EQ(valid(v), c.accepted) << c.name << ": " << v.dump();
    }
}

// A text of n copies of a CJK character (3 bytes, one code point each).
inline std::string cjk(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += "鱼";
    return s;
}

}  // namespace record_test
