#pragma once
// The doubly linked pointer list of the player asset object (its ship
// locations, messages and events, and each location's neighbours, systems
// and occupants). One cursor is the list's only iteration position; a null
// cursor means past the end. An owning list frees its items as they are
// removed or the list is cleared; a not-owning list only unlinks them.

#include <cstdint>

template <class T>
class PapiList {
public:
    explicit PapiList(bool not_owning = false) : not_owning_(not_owning) {}
    ~PapiList() { Clear(); }
    PapiList(const PapiList&) = delete;
    PapiList& operator=(const PapiList&) = delete;

    // Empties the list (freeing owned items) and sets the owning flag.
    void Init(bool not_owning)
    {
        Clear();
        not_owning_ = not_owning;
    }
    // An empty owning list.
    void Reset() { Init(false); }
    bool NotOwning() const { return not_owning_; }

    // A new node at the tail; the cursor moves to it.
    void Append(T* item)
    {
        Node* n = new Node{item, nullptr, last_};
        if (last_) last_->next = n;
        else first_ = n;
        last_ = n;
        cursor_ = n;
        ++count_;
    }
    // A new node at the head; the cursor stays where it was. On an empty
    // list this is Append.
    void Prepend(T* item)
    {
        if (!first_) {
            Append(item);
            return;
        }
        Node* n = new Node{item, first_, nullptr};
        first_->prev = n;
        first_ = n;
        ++count_;
    }

    void Rewind() { cursor_ = first_; }
    bool AtEnd() const { return cursor_ == nullptr; }
    T* Current() const { return cursor_ ? cursor_->item : nullptr; }
    // Cursor to the next node (to the first when it is past the end); the
    // new cursor's item, null at the end.
    T* Next()
    {
        cursor_ = cursor_ ? cursor_->next : first_;
        return Current();
    }
    int Count() const { return count_; }
    // The n-th item from the first (0-based), null outside.
    T* ItemAt(int n) const
    {
        if (n < 0) return nullptr;
        for (Node* p = first_; p; p = p->next)
            if (n-- == 0) return p->item;
        return nullptr;
    }
    bool Contains(const T* item) const
    {
        for (Node* p = first_; p; p = p->next)
            if (p->item == item) return true;
        return false;
    }
    // Unlinks the first node holding the item (freeing it when owned); the
    // new count. A removed cursor node moves the cursor to the next node.
    int Remove(T* item)
    {
        for (Node* p = first_; p; p = p->next)
            if (p->item == item) {
                Unlink(p);
                break;
            }
        return count_;
    }
    // Unlinks the cursor's node (freeing its item when owned); the cursor
    // moves to the next node.
    void RemoveCurrent()
    {
        if (cursor_) Unlink(cursor_);
    }
    // Removes every node from the first on; count 0, cursor null.
    void Clear()
    {
        while (first_) Unlink(first_);
        cursor_ = nullptr;
    }

    // Range access over the items, for loops that do not change the list.
    class Iterator {
    public:
        explicit Iterator(const void* n) : node_(n) {}
        T* operator*() const { return static_cast<const Node*>(node_)->item; }
        Iterator& operator++()
        {
            node_ = static_cast<const Node*>(node_)->next;
            return *this;
        }
        bool operator!=(const Iterator& o) const { return node_ != o.node_; }

    private:
        const void* node_;
    };
    Iterator begin() const { return Iterator(first_); }
    Iterator end() const { return Iterator(nullptr); }

private:
    struct Node {
        T* item;
        Node* next;
        Node* prev;
    };

    void Unlink(Node* n)
    {
        if (n->prev) n->prev->next = n->next;
        else first_ = n->next;
        if (n->next) n->next->prev = n->prev;
        else last_ = n->prev;
        if (cursor_ == n) cursor_ = n->next;
        --count_;
        T* item = n->item;
        delete n;
        if (!not_owning_) delete item;
    }

    Node* first_ = nullptr;
    Node* last_ = nullptr;
    Node* cursor_ = nullptr;
    int count_ = 0;
    bool not_owning_;
};
