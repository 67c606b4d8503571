#include "live_objects.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

struct Db { int n = 1; };
struct Other { int n = 2; };

TEST(LiveObjects, AnIdFindsItsObjectOnlyAsItsTypeAndOnlyWhileRegistered) {
  Db db;
  uint32_t id;
  {
    LiveObjectId<Db> reg(&db);
    id = reg.id();
    EXPECT_NE(id, 0u);
    EXPECT_EQ(LiveObjects::Find<Db>(id), &db);
    EXPECT_EQ(LiveObjects::Find<Other>(id), nullptr);  // another type
    EXPECT_EQ(LiveObjects::Find<Db>(id + 1000), nullptr);
    EXPECT_EQ(LiveObjects::Find<Db>(0), nullptr);
  }
  EXPECT_EQ(LiveObjects::Find<Db>(id), nullptr);
  // Ids are not reused: a stale id never names a newer object.
  LiveObjectId<Db> again(&db);
  EXPECT_NE(again.id(), id);
  EXPECT_EQ(LiveObjectId<Db>(nullptr).id(), 0u);
}

}  // namespace
}  // namespace kx
