/*
 * Checks that a message box in a non-interactive run gives its answer without a user and leaves
 * title and text on stderr.
 */
#include "host/win/dialog.h"

#include <gtest/gtest.h>

namespace {

// A non-interactive run answers at once; the text still reaches stderr.
TEST(MessageBox, NonInteractiveAnswersOkAndWritesTheText)
{
    // An interactive box would wait for someone to answer, so the test stops here in that case.
    ASSERT_FALSE(message_boxes_interactive());
    testing::internal::CaptureStderr();
    EXPECT_EQ(message_box(nullptr, "Cannot find file x.ini", "PTE2 Error", MSGBOX_TOPMOST), MSGBOX_ANSWER_OK);
    // Null title and text are accepted.
    EXPECT_EQ(message_box(nullptr, nullptr, nullptr, 0), MSGBOX_ANSWER_OK);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("PTE2 Error"), std::string::npos);
    EXPECT_NE(err.find("Cannot find file x.ini"), std::string::npos);
}

}  // namespace
