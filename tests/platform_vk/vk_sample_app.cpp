// A small program on the windowing layer: a window with a menu bar and an open preference dialog.
// Run with "-screenshot FILE" it saves a picture of itself once drawn and ends.
#include "sample_dialog.h"

#include "platform/vk/VkApp.h"
#include "platform/vk/VkWindow.h"

#include <Xm/Label.h>

namespace {

void quitCallback(Widget, XtPointer, XtPointer) {
    theApplication->quitYourself();
}

VkMenuDesc filePane[] = {
    {ACTION, "Open"}, {SEPARATOR, nullptr}, {ACTION, "Quit", quitCallback}, {END, nullptr}};
VkMenuDesc viewPane[] = {{TOGGLE, "Display Texture Image"}, {END, nullptr}};

} // namespace

int main(int argc, char **argv) {
    auto *app = new VkApp("VkSample", &argc, argv);
    auto *window = new VkWindow("sample");
    window->addMenuPane("File", filePane);
    window->addMenuPane("View", viewPane);
    window->addView(XmCreateLabel(window->mainWindowWidget(), const_cast<char *>("view"), nullptr, 0));
    XtVaSetValues(window->shellWidget(), XmNwidth, 640, XmNheight, 480, nullptr);
    window->show();
    auto *dialog = new SampleDialog("sampleDialog");
    dialog->post();
    app->run();
    // The dialog is left to the application, which deletes what is still open.
    delete app;
    return 0;
}
