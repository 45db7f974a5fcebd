// The table of backends: what the build registered, as the chooser and
// PC_BACKEND's message read it.
#include "pc/backends.h"

#include <gtest/gtest.h>

#include <string>

#include "pc/settings_table.h"

namespace {

TEST(Backends, TheTableHoldsWhatTheBuildRegisteredHeadlessFirst) {
  const auto backends = pc::Backends();
  ASSERT_FALSE(backends.empty());
  EXPECT_STREQ(backends.front()->name, "headless");
  EXPECT_TRUE(backends.front()->unavailable().empty()) << "the headless backend runs anywhere";
  std::string listed;
  for (const pc::BackendEntry* entry : backends) {
    EXPECT_EQ(pc::FindBackend(entry->name), entry) << entry->name;
    EXPECT_TRUE(pc::settings::Built(entry->name)) << entry->name;
    // One that an option chooses (--door) is no value of PC_BACKEND.
    if (entry->option == nullptr) listed += std::string(listed.empty() ? "" : ", ") + entry->name;
  }
  if (const std::size_t comma = listed.rfind(", "); comma != std::string::npos) listed.replace(comma, 2, " or ");
  EXPECT_EQ(pc::settings::BackendNames(), listed);
  EXPECT_EQ(pc::FindBackend("bogus"), nullptr);
  EXPECT_EQ(pc::FindBackend(""), nullptr);
}

}  // namespace
