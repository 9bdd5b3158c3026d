#pragma once

#include <unordered_map>
#include <version>
#if defined(__cpp_lib_memory_resource)
#include <memory_resource>
#endif

namespace eng {

// A hash map for lookups that come and go every step: its nodes come from a pool of its own, so
// once the pool has grown an insert costs no heap allocation. Where the standard library has no
// std::pmr (the libc++ of the web build's toolchain), the nodes come from the heap: the same
// map, only slower to fill.
//
//     PooledHashMap<uint64_t, size_t> index;
//     index.map[key] = 3;
template <class Key, class Value>
class PooledHashMap {
public:
    PooledHashMap() = default;
    PooledHashMap(const PooledHashMap&) = delete;
    PooledHashMap& operator=(const PooledHashMap&) = delete;

#if defined(__cpp_lib_memory_resource)
private:
    // Before the map, which it outlives.
    std::pmr::unsynchronized_pool_resource pool_;

public:
    std::pmr::unordered_map<Key, Value> map{&pool_};
#else
    std::unordered_map<Key, Value> map;
#endif
};

}  // namespace eng
