#pragma once

#include "support/collections.h"
#include "support/driver.h"
#include "support/maker_service.h"
#include "support/testing.h"

namespace test {

/// A backend without sample data whose community service is `service`.
class CommunityTest : public testing::Test {
 protected:
  MakerService service;
  Driver app = start();

 private:
  Driver start() const {
    opt_out_of_samples();
    service.configure();
    return {};
  }
};

}  // namespace test
