// LList<T>: the singly linked list of the core. Each value lives in its own
// heap node (Item<T>), so values never move once stored and nodes can be
// unlinked and relinked without copying. LListIterator<T> walks a list with a
// cursor on one node.
//
// The list owns every node linked into it; nodes handed in by a caller
// (insertItem, appendItem, prependItem) must come from `new`. Positions count
// nodes from 0 at `head` and are not checked.
#pragma once

#include <ostream>

#include "containers/element_print.h"

template <class T>
class Item {
public:
    explicit Item(const T& value) : elem(value), next(nullptr) {}
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    // "elem = <value>\nnext = <address> \n"
    virtual std::ostream& print(std::ostream& os) const
    {
        os << "elem = ";
        kv_containers_detail::writeElement(os, elem);
        os << '\n' << "next = " << static_cast<const void*>(next) << ' ' << '\n';
        return os;
    }

    virtual ~Item() = default;

    // Stores value (unless it is this node's own), unlinks the node and
    // returns the value's address.
    T* set(const T& value)
    {
        if (&value != &elem)
            elem = value;
        next = nullptr;
        return &elem;
    }

    T elem;
    Item* next;
};

template <class T>
class LList {
public:
    LList() : len(0), head(nullptr), tail(nullptr) {}
    explicit LList(const T& value) : len(1), head(new Item<T>(value)), tail(head) {}
    LList(const LList& other) : len(0), head(nullptr), tail(nullptr) { copyFrom(other); }

    LList& operator=(const LList& other)
    {
        if (this != &other) {
            deleteNodes();
            copyFrom(other);
        }
        return *this;
    }

    virtual ~LList() { deleteNodes(); }

    // "len=<n> " then "element<i><value> " per node, then a newline.
    virtual std::ostream& print(std::ostream& os) const
    {
        os << "len=" << len << ' ';
        int i = 0;
        for (const Item<T>* p = head; p; p = p->next, ++i) {
            os << "element" << i;
            kv_containers_detail::writeElement(os, p->elem);
            os << ' ';
        }
        os << '\n';
        return os;
    }

    virtual int invariant() const
    {
        if (!head)
            return !tail && len == 0 ? 1 : 0;
        return tail && len > 0 ? 1 : 0;
    }

    // Drops every node without deleting it (another owner has them).
    virtual int forget()
    {
        len = 0;
        head = nullptr;
        tail = nullptr;
        return 0;
    }

    // Keeps the first n nodes; n <= 0 or n >= len changes nothing.
    virtual void truncate(int n)
    {
        if (n <= 0 || n >= len)
            return;
        removeRange(n, len - 1);
        len = n;
    }

    virtual void reverse()
    {
        if (!head)
            return;
        Item<T>* prev = nullptr;
        Item<T>* p = head;
        while (p) {
            Item<T>* following = p->next;
            p->next = prev;
            prev = p;
            p = following;
        }
        Item<T>* oldHead = head;
        head = tail;
        tail = oldHead;
    }

    virtual int clear()
    {
        deleteNodes();
        return 0;
    }

    // Appends a copy of every value from node start on to dest, then
    // truncate(start).
    virtual void moveTail(int start, LList& dest)
    {
        Item<T>* p = head;
        for (int i = 0; i < start && p; ++i)
            p = p->next;
        for (; p; p = p->next)
            dest.append(p->elem);
        truncate(start);
    }

    virtual void prependItem(const T& value, Item<T>* node) { insertItem(0, value, node); }

    virtual void prepend(const T& value) { insert(0, value); }

    // Stores value in the caller's node and links it at index.
    virtual void insertItem(int index, const T& value, Item<T>* node)
    {
        node->set(value);
        linkAt(index, node);
    }

    virtual Item<T>* insert(int index, const T& value)
    {
        Item<T>* node = new Item<T>(value);
        linkAt(index, node);
        return node;
    }

    // Stores value in the caller's node and links it after tail.
    virtual void appendItem(const T& value, Item<T>* node)
    {
        node->set(value);
        linkLast(node);
    }

    virtual void append(const T& value) { linkLast(new Item<T>(value)); }

    virtual void appendUnique(const T& value)
    {
        if (find(value) == -1)
            append(value);
    }

    virtual void removeFirst() { removeAt(0, true); }

    virtual void removeLast() { removeAt(len - 1, true); }

    // Removes the nodes at positions first..last. Each removal lowers the
    // length by one, so the length is right for a range anywhere in the list.
    virtual void removeRange(int first, int last)
    {
        for (int k = first; k <= last; ++k)
            removeAt(first, true);
    }

    // Unlinks node index; deletes it when destroy is true, otherwise the
    // caller keeps it.
    virtual void removeAt(int index, bool destroy)
    {
        Item<T>* node;
        if (index == 0) {
            node = head;
            head = head->next;
            if (!head)
                tail = nullptr;
        } else if (index == len - 1) {
            Item<T>* p = head;
            while (p->next != tail)
                p = p->next;
            node = tail;
            tail = p;
            p->next = nullptr;
        } else {
            Item<T>* p = nodeAt(index - 1);
            node = p->next;
            p->next = node->next;
        }
        if (destroy)
            delete node;
        --len;
    }

    virtual T& at(int index) { return nodeAt(index)->elem; }

    // Deletes this list's nodes and takes over the other's; the other list
    // is left empty.
    virtual void takeOver(LList& other)
    {
        if (&other == this)
            return;
        deleteNodes();
        len = other.len;
        head = other.head;
        tail = other.tail;
        other.forget();
    }

    // Position of the first node whose value is not unequal to value; -1.
    int find(const T& value) const
    {
        int i = 0;
        for (const Item<T>* p = head; p; p = p->next, ++i)
            if (!(p->elem != value))
                return i;
        return -1;
    }

    int operator==(const LList& other) const
    {
        if (len != other.len)
            return 0;
        for (const Item<T>*p = head, *q = other.head; p && q; p = p->next, q = q->next)
            if (!(p->elem == q->elem))
                return 0;
        return 1;
    }

    int operator!=(const LList& other) const
    {
        if (len != other.len)
            return 1;
        return (*this == other) ? 0 : 1;
    }

    int len;
    Item<T>* head;
    Item<T>* tail;

private:
    Item<T>* nodeAt(int index) const
    {
        Item<T>* p = head;
        for (int i = 0; i < index; ++i)
            p = p->next;
        return p;
    }

    void linkAt(int index, Item<T>* node)
    {
        if (index == 0) {
            node->next = head;
            head = node;
            ++len;
            if (!tail)
                tail = node;
        } else if (index == len) {
            tail->next = node;
            tail = node;
            ++len;
        } else {
            Item<T>* p = nodeAt(index - 1);
            node->next = p->next;
            p->next = node;
            ++len;
        }
    }

    void linkLast(Item<T>* node)
    {
        node->next = nullptr;
        if (head)
            tail->next = node;
        else
            head = node;
        ++len;
        tail = node;
    }

    void deleteNodes()
    {
        Item<T>* p = head;
        while (p) {
            Item<T>* following = p->next;
            delete p;
            p = following;
        }
        len = 0;
        head = nullptr;
        tail = nullptr;
    }

    void copyFrom(const LList& other)
    {
        for (const Item<T>* p = other.head; p; p = p->next)
            linkLast(new Item<T>(p->elem));
    }
};

// A cursor on one node of a list. Moving past either end leaves the cursor
// null and the moves then answer null.
template <class T>
class LListIterator {
public:
    LListIterator() : header(nullptr), cursor(nullptr) {}
    explicit LListIterator(LList<T>& list) : header(&list), cursor(nullptr) {}
    LListIterator(LList<T>& list, int n) : header(&list), cursor(advance(list.head, n)) {}
    LListIterator(const LListIterator& other) = default;
    LListIterator& operator=(const LListIterator& other)
    {
        if (this != &other) {
            header = other.header;
            cursor = other.cursor;
        }
        return *this;
    }
    virtual ~LListIterator() = default;

    virtual int invariant() const
    {
        if (header)
            return header->invariant();
        return cursor ? 0 : 1;
    }

    // "cursor =<address> header =<address> \n"
    virtual std::ostream& print(std::ostream& os) const
    {
        os << "cursor =" << static_cast<const void*>(cursor) << ' ' << "header ="
           << static_cast<const void*>(header) << ' ' << '\n';
        return os;
    }

    void attach(LList<T>& list)
    {
        header = &list;
        cursor = nullptr;
    }

    void set(LList<T>& list, int n)
    {
        header = &list;
        cursor = advance(list.head, n);
    }

    // The moves return the address of the new current value (null when the
    // cursor left the list); the second forms also copy the value out.
    T* first() { return moveTo(header->head); }
    T* next() { return moveTo(cursor ? cursor->next : nullptr); }
    T* last() { return moveTo(header->tail); }
    T* prev()
    {
        Item<T>* head = header->head;
        if (head && head->next == cursor)
            return moveTo(head);
        Item<T>* p = head ? head->next : nullptr;
        while (p && p->next != cursor)
            p = p->next;
        return moveTo(p);
    }
    T* first(T& value) { return copyOut(first(), value); }
    T* next(T& value) { return copyOut(next(), value); }
    T* last(T& value) { return copyOut(last(), value); }
    T* prev(T& value) { return copyOut(prev(), value); }

    // Steps from head to the cursor.
    int index() const
    {
        int i = 0;
        for (const Item<T>* p = header->head; p && p != cursor; p = p->next)
            ++i;
        return i;
    }

    LList<T>* header;
    Item<T>* cursor;

private:
    static Item<T>* advance(Item<T>* p, int n)
    {
        for (int i = 0; i < n && p; ++i)
            p = p->next;
        return p;
    }

    T* moveTo(Item<T>* node)
    {
        cursor = node;
        return cursor ? &cursor->elem : nullptr;
    }

    static T* copyOut(T* current, T& value)
    {
        if (current)
            value = *current;
        return current;
    }
};
