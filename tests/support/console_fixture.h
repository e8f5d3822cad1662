#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "app/console.h"
#include "support/world_fixture.h"

namespace testing_support {

// The console on a fresh data folder, its output caught line by line.
class ConsoleFixture : public ::testing::Test {
 protected:
  // With the given options, on this test's folder and without echoing the log.
  app::Console& StartConsole(app::ConsoleOptions options = {}) {
    options.dataDir = dataDir_.Path();
    options.echoLog = false;
    options.passwordHashing = services::PasswordHashLimits::Minimum();
    out_.str("");
    console_ = std::make_unique<app::Console>(options, out_);
    return *console_;
  }
  // What one command line prints.
  std::string Do(const std::string& line) {
    out_.str("");
    console_->Execute(line);
    return out_.str();
  }
  // What a script prints, run to its end.
  std::string Run(const std::string& script) {
    out_.str("");
    std::istringstream in(script);
    console_->RunScript(in);
    return out_.str();
  }

  TempDir dataDir_;
  std::ostringstream out_;
  std::unique_ptr<app::Console> console_;
};

}  // namespace testing_support
