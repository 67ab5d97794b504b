#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {

// A set kept as a sorted list: for the few members of an input frame (held keys, the
// channels a sample changed), where a tree would take a node from the heap per insert.
// Its room is kept when members leave.
template <typename T>
class FlatSet {
public:
    using const_iterator = typename std::vector<T>::const_iterator;

    // Whether it was new.
    bool insert(const T& value) {
        auto at = std::lower_bound(items_.begin(), items_.end(), value);
        if (at != items_.end() && !(value < *at)) return false;
        items_.insert(at, value);
        return true;
    }
    void erase(const T& value) {
        auto at = std::lower_bound(items_.begin(), items_.end(), value);
        if (at != items_.end() && !(value < *at)) items_.erase(at);
    }
    bool contains(const T& value) const { return std::binary_search(items_.begin(), items_.end(), value); }
    std::size_t count(const T& value) const { return contains(value) ? 1 : 0; }
    void clear() { items_.clear(); }

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }

    friend bool operator==(const FlatSet& a, const FlatSet& b) { return a.items_ == b.items_; }

private:
    std::vector<T> items_;
};

} // namespace engine
