#pragma once
// What the resource and template tests share: the fixture folder, a helper that catches the
// ResourceError a load must throw, and a fixture with a quiet log, a registry holding Holder
// and a store over the fixture folder.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/resource/ComponentRegistry.h"
#include "engine/resource/ResourceError.h"
#include "engine/resource/ResourceStore.h"
#include "tests/engine/TestComponents.h"

namespace enginetest {

inline const std::string kRoot = std::string(DANMU_SOURCE_DIR) + "/tests/engine/fixtures/resources";

// Runs f, which must throw a ResourceError, and hands the error back.
template <typename F>
eng::ResourceError errorOf(F&& f) {
    try {
        f();
    } catch (const eng::ResourceError& e) {
        return e;
    }
    ADD_FAILURE() << "no ResourceError";
    return eng::ResourceError("", "", "", "");
}

// A store over the fixture folder; a test adds its own components to the registry in its
// constructor, before anything is loaded.
class ResourceFixture : public ::testing::Test {
protected:
    ResourceFixture() { registry.add<Holder>(); }
    void SetUp() override { eng::Log::setQuiet(true); }
    void TearDown() override { eng::Log::setQuiet(false); }
    eng::ComponentRegistry registry;
    eng::ResourceStore store{kRoot, &registry};
};

}  // namespace enginetest
