/*
 * Drives WriterQueue's loss reporting with no database: each case feeds a run of failure messages
 * through Lost, closes the run with EndRun and checks the report from TakeReport. Every failure is
 * recorded, but a reason is logged only once per run, and a final line counts the readings lost.
 */
#include "records/WriterQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvel {
namespace {

// One run's input: a label, the failure messages in order, and how many of them should reach the
// log.
struct LossCase {
    const char* name;
    std::vector<std::string> errors;
    size_t logged;
};

// A run logs each reason once, whichever step of the write met it, and ends
// with one line counting every reading it lost.
TEST(WriterQueue, ARunLogsEachReasonOnceAndCountsEveryLoss) {
    // Messages differ only after the colon: the step name, then the reason.
    const std::string prefix = "Fail to store the reading in the database: ";
    // In the first case, "database is locked" comes from both steps but is logged once, so the
    // check goes by the reason and not the step.
    const LossCase cases[] = {
        {"one reason at both steps",
         {prefix + "execute: database is locked", prefix + "step: database is locked",
          prefix + "execute: database is locked"},
         1},
        {"a full disk after a lock",
         {prefix + "step: database is locked", prefix + "step: database or disk is full"},
         2},
        {"the same failure again", {prefix + "step: disk I/O error", prefix + "step: disk I/O error"}, 1},
    };
    for (const LossCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriterQueue<QueuedTexts<1>> queue([] {});
        LossRun run;
        // Two readings are lost per message, so case one's three messages give a count of 6.
        for (const std::string& error : c.errors) queue.Lost(run, 2, error, error);
        queue.EndRun(run, "The database still failed when the store closed", "the database", {});
        const WriterReport report = queue.TakeReport();
        EXPECT_EQ(report.failures.size(), c.errors.size());
        // Logged reasons plus the closing count line.
        ASSERT_EQ(report.logLines.size(), c.logged + 1);
        EXPECT_EQ(report.logLines[0], c.errors[0]);
        EXPECT_EQ(report.logLines.back(), "The database still failed when the store closed (" +
                                              std::to_string(2 * c.errors.size()) +
                                              " readings are not in the database)");
    }
}

}  // namespace
}  // namespace tarvel
