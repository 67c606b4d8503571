#include <gtest/gtest.h>

#include "batch_action.h"
#include "batch_test_support.h"
#include "clist/model/doc_test_practice.h"

namespace kx::clist {
namespace {

using testing::BatchFile;
using testing::DocPractice;

// Commands whose actions this installation lacks say so in one line and report failure; a
// command the list does not know, a damaged file or a cancel before the start does nothing.
TEST(BatchProcTest, DispatchesOrRefuses) {
  DocPractice practice;
  practice.Add({{101, "Adams", "Ann"}});
  auto doc = practice.Open();
  {
    BatchFile batch;
    EXPECT_FALSE(doc->BatchProc(batch.Write(32934, {{'P', 101, 101}})));
    ASSERT_EQ(batch.progress.Log().size(), 1u);
    EXPECT_EQ(batch.progress.Log()[0], "Batch command 32934 is not available in this installation.");
  }
  for (int command : {32934, 32935, 32936, 33429, 33438, 33439, 33440})
    EXPECT_EQ(FindBatchAction(command), &BatchActionNotAvailable) << command;
  {
    BatchFile batch;
    EXPECT_FALSE(doc->BatchProc(batch.Write(12345, {{'P', 101, 101}})));
    EXPECT_TRUE(batch.progress.Log().empty());
  }
  {
    BatchFile batch;
    batch.progress.SetCancelled(true);
    EXPECT_FALSE(doc->BatchProc(batch.Write(32805, {{'P', 101, 101}})));
    EXPECT_TRUE(batch.progress.Log().empty());
  }
  {
    BatchFile batch;
    int fd = batch.Write(32805, {{'P', 101, 101}}, {}, std::vector<uint8_t>(10));
    // The option's length now runs past the end of the file.
    int rw = ::open(batch.Path().c_str(), O_RDWR);
    const uint8_t huge[4] = {0xff, 0xff, 0xff, 0x7f};
    ASSERT_EQ(::pwrite(rw, huge, 4, 80), 4);
    ::close(rw);
    EXPECT_FALSE(doc->BatchProc(fd));
    EXPECT_TRUE(batch.progress.Log().empty());
  }
  EXPECT_FALSE(doc->BatchProc(-1));
}

}  // namespace
}  // namespace kx::clist
