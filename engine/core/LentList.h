#pragma once
#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

// A list lent for the length of a call, empty when lent and emptied when given back, with
// the room of every list lent at that depth before: once the deepest nesting and the
// longest lists have been seen, borrowing takes nothing from the heap. Scene code that
// runs while a list is lent may borrow again; each depth has a list of its own. A lease
// ends within the call that took it (never across a routine's wait), so leases end in the
// reverse order of their start. The lists hold nothing between calls, so one set per
// thread serves every world, and every copy of a pooled object shares them instead of
// keeping lists of its own that grow on the copy's first use.
template <typename T>
class LentList {
public:
    LentList() {
        Store& store = storeOfThread();
        if (store.depth == store.lists.size()) {
            store.lists.push_back(std::make_unique<std::vector<T>>());
            store.lists.back()->reserve(kFirstRoom);
        }
        list_ = store.lists[store.depth++].get();
    }
    ~LentList() {
        list_->clear();
        --storeOfThread().depth;
    }
    LentList(const LentList&) = delete;
    LentList& operator=(const LentList&) = delete;

    std::vector<T>& operator*() const { return *list_; }
    std::vector<T>* operator->() const { return list_; }

private:
    // Room taken with a depth's list, enough for most calls: the list seldom grows in play.
    static constexpr std::size_t kFirstRoom = 32;

    struct Store {
        std::vector<std::unique_ptr<std::vector<T>>> lists;
        std::size_t depth = 0;
    };
    static Store& storeOfThread() {
        thread_local Store store;
        return store;
    }

    std::vector<T>* list_;
};

} // namespace engine
