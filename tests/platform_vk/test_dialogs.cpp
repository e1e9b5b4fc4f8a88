// Standard dialogs posted and waited for: scripted answers, the record of what was posted, the
// user's own button press, and the busy dialog.
#include <gtest/gtest.h>

#include "vk_test_app.h"

#include "platform/vk/VkDialogs.h"
#include "platform/vk/VkResponder.h"
#include "platform/vk/VkSimulate.h"
#include "platform/vk/VkText.h"

#include <Xm/MessageB.h>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

using Reason = VkDialogManager::VkDialogReason;

// Runs each test with a scripted responder in place of a user. The script is a member and dies
// with the fixture, so TearDown takes it out of VkDialogManager first.
class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        // Creates the application if need be; the dialogs need it before anything is posted.
        vkTestApp();
        VkDialogManager::setResponder(&script);
    }
    void TearDown() override { VkDialogManager::setResponder(nullptr); }
    VkScriptResponder script;
};

TEST_F(Dialogs, AnswerCodesAreFixed) {
    // Cancel is zero and the other answers are not, so an answer can also be tested as a truth
    // value.
    EXPECT_EQ(VkDialogManager::CANCEL, 0);
    EXPECT_EQ(VkDialogManager::OK, 1);
    EXPECT_EQ(VkDialogManager::APPLY, 2);
}

TEST_F(Dialogs, QuestionAndWarningReturnTheScriptedAnswerAndRecordTheirMessage) {
    // The steps are used up in the order they were added, one for each of the three postAndWait
    // calls below, whichever dialog asks.
    script.add(VkDialogManager::OK);
    script.add(VkDialogManager::CANCEL);
    script.add(VkDialogManager::OK);
    EXPECT_EQ(theQuestionDialog->postAndWait("All data is deleted. OK?"), VkDialogManager::OK);
    EXPECT_EQ(theQuestionDialog->postAndWait("Overwrite OK?"), VkDialogManager::CANCEL);
    EXPECT_EQ(theWarningDialog->postAndWait("Can't Read TAVO File!"), VkDialogManager::OK);
    // Asserted rather than expected, because the loop indexes three entries.
    ASSERT_EQ(script.log().size(), 3u);
    struct Expect {
        const char *kind;
        const char *message;
        Reason answer;
    } expected[] = {
        {"question", "All data is deleted. OK?", VkDialogManager::OK},
        {"question", "Overwrite OK?", VkDialogManager::CANCEL},
        {"warning", "Can't Read TAVO File!", VkDialogManager::OK},
    };
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(script.log()[i].kind, expected[i].kind);
        EXPECT_EQ(script.log()[i].message, expected[i].message);
        EXPECT_TRUE(script.log()[i].waited);
        EXPECT_TRUE(script.log()[i].answered);
        EXPECT_EQ(script.log()[i].answer, expected[i].answer);
    }
    EXPECT_FALSE(theQuestionDialog->isPosted());
    EXPECT_EQ(script.unexpected(), 0);
}

TEST_F(Dialogs, TheMessageShowsInTheDialog) {
    std::string shown;
    // The function in the step is given the dialog while it is posted, before the answer ends the
    // wait. It writes to `shown` by reference, which works because postAndWait returns within this
    // scope.
    script.addStep({VkDialogManager::OK, {}, [&shown](VkDialogManager &dialog) {
                        XmString text = nullptr;
                        XtVaGetValues(dialog.baseWidget(), XmNmessageString, &text, nullptr);
                        shown = vkPlainText(text);
                        // Motif hands out a copy of the string, which the caller has to free.
                        XmStringFree(text);
                    }});
    theQuestionDialog->postAndWait("Overwrite OK?");
    EXPECT_EQ(shown, "Overwrite OK?");
}

TEST_F(Dialogs, FileSelectionReturnsTheChosenPath) {
    // The blanks and the semicolon must come back unchanged, in the dialog as well as in the log.
    script.addFile("/tmp/some scene;rm -rf x.tavo");
    EXPECT_EQ(theFileSelectionDialog->postAndWait(), VkDialogManager::OK);
    ASSERT_NE(theFileSelectionDialog->fileName(), nullptr);
    EXPECT_STREQ(theFileSelectionDialog->fileName(), "/tmp/some scene;rm -rf x.tavo");
    ASSERT_EQ(script.log().size(), 1u);
    EXPECT_EQ(script.log()[0].kind, "file selection");
    EXPECT_EQ(script.log()[0].fileName, "/tmp/some scene;rm -rf x.tavo");

    script.add(VkDialogManager::CANCEL);
    EXPECT_EQ(theFileSelectionDialog->postAndWait(), VkDialogManager::CANCEL);
    // Cancelling drops the earlier choice; the path from the first round is not kept.
    EXPECT_EQ(theFileSelectionDialog->fileName(), nullptr);
}

TEST_F(Dialogs, FileSelectionOkOnAFolderGoesIntoItAndKeepsWaiting) {
    // /tmp is a folder, so OK on it does not end the wait. The second step answers the same
    // postAndWait, and pending() at 0 shows that both were used.
    script.addFile("/tmp");
    script.addFile("/tmp/chosen.tavo");
    EXPECT_EQ(theFileSelectionDialog->postAndWait(), VkDialogManager::OK);
    EXPECT_STREQ(theFileSelectionDialog->fileName(), "/tmp/chosen.tavo");
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(Dialogs, AnEmptyScriptAnswersCancelAndCountsTheSurprise) {
    // With no step left the wait still ends, by cancelling, so a question the test did not plan
    // for shows up in the count instead of hanging.
    EXPECT_EQ(theQuestionDialog->postAndWait("Unexpected?"), VkDialogManager::CANCEL);
    EXPECT_EQ(script.unexpected(), 1);
}

// With no script the user answers: here a timer presses the dialog's Cancel button with the
// pointer's own action while the dialog waits.
TEST_F(Dialogs, TheUserAnswersByPressingAButton) {
    VkDialogManager::setResponder(nullptr);
    // The timer has to be set before postAndWait, which does not return until there is an answer;
    // it then fires from the event loop of that wait.
    XtAppAddTimeOut(
        theApplication->appContext(), 50,
        [](XtPointer, XtIntervalId *) {
            // The button is looked up when the timer fires, not when it is set. The lambda
            // captures nothing, as it must convert to a plain Xt callback, and reaches the dialog
            // through the global.
            VkSimulate::click(XmMessageBoxGetChild(theQuestionDialog->baseWidget(), XmDIALOG_CANCEL_BUTTON));
        },
        nullptr);
    EXPECT_EQ(theQuestionDialog->postAndWait("Overwrite OK?"), VkDialogManager::CANCEL);
    // An Xt timeout fires once, so the second question needs a timer of its own.
    XtAppAddTimeOut(
        theApplication->appContext(), 50,
        [](XtPointer, XtIntervalId *) {
            VkSimulate::click(XmMessageBoxGetChild(theQuestionDialog->baseWidget(), XmDIALOG_OK_BUTTON));
        },
        nullptr);
    EXPECT_EQ(theQuestionDialog->postAndWait("Overwrite OK?"), VkDialogManager::OK);
}

TEST_F(Dialogs, BusyStatePostsTheBusyDialogUntilNotBusy) {
    theApplication->busy("making Ovi data...");
    EXPECT_TRUE(theApplication->isBusy());
    EXPECT_TRUE(theBusyDialog->isPosted());
    // busy() calls nest: after two of them the first notBusy() leaves the dialog up and the second
    // takes it down.
    theApplication->busy("nested");
    theApplication->notBusy();
    EXPECT_TRUE(theBusyDialog->isPosted());
    theApplication->notBusy();
    EXPECT_FALSE(theApplication->isBusy());
    EXPECT_FALSE(theBusyDialog->isPosted());
    // Both busy() calls are logged, the nested one too, although the dialog was already up. Nobody
    // answers such a dialog, hence `waited` is false.
    ASSERT_EQ(script.log().size(), 2u);
    EXPECT_EQ(script.log()[0].kind, "busy");
    EXPECT_EQ(script.log()[0].message, "making Ovi data...");
    EXPECT_FALSE(script.log()[0].waited);
}

TEST_F(Dialogs, BusyWithoutABusyDialogPostsNothing) {
    theApplication->setBusyDialog(nullptr);
    theApplication->busy("making Ovi data...");
    // The busy state does not depend on having a dialog to show it.
    EXPECT_TRUE(theApplication->isBusy());
    theApplication->notBusy();
    EXPECT_TRUE(script.log().empty());
    // The application is shared between the tests, so the dialog has to be put back for those that
    // follow.
    theApplication->setBusyDialog(theBusyDialog);
}

TEST(Application, KeepsNameClassAndVersion) {
    VkApp *app = vkTestApp();
    EXPECT_STREQ(app->name(), "vktest");
    EXPECT_STREQ(app->applicationClassName(), "VkTest");
    // The two blanks before the date have to survive: the string is kept as given.
    app->setVersionString("TAVOeditor Version1.12-beta3  1998/2/18");
    EXPECT_STREQ(app->versionString(), "TAVOeditor Version1.12-beta3  1998/2/18");
    EXPECT_EQ(theApplication, app);
}

} // namespace
