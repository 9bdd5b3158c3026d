#pragma once
#include "engine/core/Color.h"

namespace eng {

// Components whose colour a tween can drive (images, texts).
class ColorTarget {
public:
    virtual ~ColorTarget() = default;
    virtual Color tweenColor() const = 0;
    virtual void setTweenColor(Color color) = 0;
};

// Components whose alpha a tween can drive (images, texts, alpha groups).
class AlphaTarget {
public:
    virtual ~AlphaTarget() = default;
    virtual float tweenAlpha() const = 0;
    virtual void setTweenAlpha(float alpha) = 0;
};

// Components whose volume a tween can drive (audio sources).
class VolumeTarget {
public:
    virtual ~VolumeTarget() = default;
    virtual float tweenVolume() const = 0;
    virtual void setTweenVolume(float volume) = 0;
};

}  // namespace eng
