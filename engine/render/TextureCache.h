#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>

#include "engine/render/TextureRef.h"

namespace eng {

// A renderer's textures, keyed by picture id, each remembering the version of the pixels it
// holds. Entries whose picture has died are dropped by sweep().
template <typename Texture>
class TextureCache {
public:
    // The texture for a picture: made by create(picture) on first use, refreshed by
    // update(picture, texture) when the owner's version moved on. Nothing when create fails.
    template <typename Create, typename Update>
    Texture* get(const TextureRef& ref, Create&& create, Update&& update) {
        const Picture* picture = ref.get();
        if (!picture) return nullptr;
        uint32_t version = ref.currentVersion();
        auto it = entries_.find(picture->id());
        if (it == entries_.end()) {
            Texture made = create(*picture);
            if (!made) return nullptr;
            it = entries_.emplace(picture->id(), Entry{std::move(made), version, *ref.picture}).first;
        } else if (it->second.version != version) {
            update(*picture, it->second.texture);
            it->second.version = version;
        }
        return &it->second.texture;
    }
    // Drop the textures of pictures nobody holds any more, handing each to destroy.
    template <typename Destroy>
    void sweep(Destroy&& destroy) {
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (it->second.owner.expired()) {
                destroy(it->second.texture);
                it = entries_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Call at the end of every frame: every few seconds, the textures of pictures nobody
    // holds any more are dropped, each handed to destroy.
    template <typename Destroy>
    void endFrame(Destroy&& destroy) {
        if (++framesSinceSweep_ < kSweepEvery) return;
        framesSinceSweep_ = 0;
        sweep(std::forward<Destroy>(destroy));
    }
    // Drop every texture.
    template <typename Destroy>
    void clear(Destroy&& destroy) {
        for (auto& [id, entry] : entries_) destroy(entry.texture);
        entries_.clear();
    }
    // Textures held.
    size_t size() const { return entries_.size(); }

private:
    static constexpr int kSweepEvery = 300;
    int framesSinceSweep_ = 0;

    struct Entry {
        Texture texture;
        uint32_t version;
        std::weak_ptr<const Picture> owner;
    };
    std::unordered_map<uint64_t, Entry> entries_;
};

}  // namespace eng
