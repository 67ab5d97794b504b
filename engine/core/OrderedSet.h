#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine {

// Members kept in the order of a serial number each (creation order, say) that join and
// leave while the set is being walked. A walk visits, in serial order, every member that
// is in the set when the walk reaches its place: one that leaves ahead of the walk is
// skipped, one that joins ahead of it is visited. Joining costs a binary search and a move
// of the later entries, leaving a binary search; a steady set allocates nothing.
template <typename T>
class OrderedSet {
public:
    void insert(T& item, std::uint64_t serial) {
        auto at = place(serial);
        if (at != entries_.end() && at->serial == serial) {
            if (!at->item) --holes_;
            at->item = &item;
            return;
        }
        entries_.insert(at, Entry{serial, &item});
        ++moves_;
    }

    void erase(std::uint64_t serial) {
        auto at = place(serial);
        if (at == entries_.end() || at->serial != serial || !at->item) return;
        at->item = nullptr;
        ++holes_;
    }

    bool contains(std::uint64_t serial) const {
        auto at = std::lower_bound(entries_.begin(), entries_.end(), serial,
                                   [](const Entry& e, std::uint64_t s) { return e.serial < s; });
        return at != entries_.end() && at->serial == serial && at->item;
    }

    std::size_t size() const { return entries_.size() - holes_; }
    bool empty() const { return size() == 0; }

    // Visits the members with a serial below `below`.
    template <typename Visit>
    void forEach(Visit&& visit, std::uint64_t below = UINT64_MAX) {
        ++walks_;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const Entry entry = entries_[i];
            if (entry.serial >= below) break;
            if (!entry.item) continue;
            const std::uint64_t moves = moves_;
            visit(*entry.item);
            // A member joined behind the walk and moved the entries: find our place again.
            if (moves != moves_) i = static_cast<std::size_t>(place(entry.serial) - entries_.begin());
        }
        if (--walks_ == 0) compact();
    }

    void clear() {
        entries_.clear();
        holes_ = 0;
        ++moves_;
    }

private:
    struct Entry {
        std::uint64_t serial;
        T* item; // null: left (the entry is dropped when no walk is under way)
    };

    typename std::vector<Entry>::iterator place(std::uint64_t serial) {
        return std::lower_bound(entries_.begin(), entries_.end(), serial,
                                [](const Entry& e, std::uint64_t s) { return e.serial < s; });
    }

    void compact() {
        if (holes_ == 0) return;
        std::erase_if(entries_, [](const Entry& e) { return !e.item; });
        holes_ = 0;
        ++moves_;
    }

    std::vector<Entry> entries_;
    std::size_t holes_ = 0;
    std::uint64_t moves_ = 0;
    int walks_ = 0;
};

} // namespace engine
