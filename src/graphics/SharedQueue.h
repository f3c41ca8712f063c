#pragma once
// The hand-over from the loading worker to the main thread: one producer, one
// consumer, no lock. The producer pushes onto a list newest-first with
// compare-and-swap; the consumer takes the whole list at once and reverses it,
// so each batch comes out oldest-first.

#include <atomic>
#include <optional>
#include <utility>

#include "core/PageHeaderList.h"

template <class T>
class SharedQueue {
public:
    struct Node {
        T value;
        Node* next = nullptr;
    };

    SharedQueue() = default;
    SharedQueue(const SharedQueue&) = delete;
    SharedQueue& operator=(const SharedQueue&) = delete;
    ~SharedQueue() { clear(); }

    // Producer side.
    void push(T value) {
        Node* node = poolNew<Node>(Node{std::move(value), nullptr});
        node->next = head_.load(std::memory_order_relaxed);
        while (!head_.compare_exchange_weak(node->next, node, std::memory_order_release, std::memory_order_relaxed)) {
        }
    }

    // Consumer side: the oldest value not taken yet, or nothing.
    std::optional<T> pop() {
        if (!taken_) {
            if (!head_.load(std::memory_order_acquire)) return std::nullopt;
            Node* list = head_.load(std::memory_order_relaxed);
            while (!head_.compare_exchange_weak(list, nullptr, std::memory_order_acquire, std::memory_order_relaxed)) {
            }
            Node* reversed = nullptr;
            while (list) {
                Node* next = list->next;
                list->next = reversed;
                reversed = list;
                list = next;
            }
            taken_ = reversed;
        }
        Node* node = taken_;
        taken_ = node->next;
        std::optional<T> value(std::move(node->value));
        poolDelete(node);
        return value;
    }

    // Frees whatever neither side took; only once the producer has stopped.
    void clear() {
        for (Node* list : {head_.exchange(nullptr), std::exchange(taken_, nullptr)}) {
            while (list) {
                Node* next = list->next;
                poolDelete(list);
                list = next;
            }
        }
    }

private:
    std::atomic<Node*> head_{nullptr};
    Node* taken_ = nullptr;  // consumer only
};
