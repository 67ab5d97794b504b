#pragma once
// A world with the local advertising service installed and reachable for the knobs and
// records of a test.
#include <memory>

#include "engine/services/LocalAdvertising.h"
#include "tests/support/WorldTest.h"

namespace adverts {

class AdvertsTest : public test::WorldTest {
protected:
    AdvertsTest() { ads = Install(); }

    // A fresh service, as a new run of the application has; the stored consent answer
    // lives in the data folder and carries over.
    static engine::LocalAdvertising* Install() {
        auto service = std::make_unique<engine::LocalAdvertising>();
        engine::LocalAdvertising* raw = service.get();
        engine::Advertising::install(std::move(service));
        return raw;
    }

    engine::LocalAdvertising* ads = nullptr;
};

} // namespace adverts
