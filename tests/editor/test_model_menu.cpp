// File > Import... and Export...: a model read through the Open Asset Import Library becomes the
// open scene, not yet saved; the scene is written out as glTF; failures warn naming the file.
// gtest comes before the X headers, whose None macro breaks it.
#include <gtest/gtest.h>

#include "node_dialog_fixture.h"

#include "tavo/tavo.h"
#include "tests/support/temp_dir.h"

#include <Xm/Xm.h>
#include <unistd.h>

#include <string>

namespace {

const std::string kModels = "/usr/share/assimp/models/";

class ModelMenu : public node_dialog_test::NodeDialogs {
protected:
    void choose(const char *item, const std::string &file) {
        script.addFile(file);
        node_dialog_test::NodeDialogs::choose(item);
    }
    std::string title() const {
        char *text = nullptr;
        XtVaGetValues(window->shellWidget(), XmNtitle, &text, nullptr);
        return text ? text : "";
    }

    sb::TempDir folder{"editor-model"};
};

TEST_F(ModelMenu, ImportMakesTheModelTheOpenUnsavedScene) {
    choose("Import...", kModels + "OBJ/box.obj");
    EXPECT_TRUE(warnings().empty()) << testing::PrintToString(warnings());
    EXPECT_EQ(tavo_tables.obj.size(), 2u);
    EXPECT_NE(window->graph()->find("obj_1"), nullptr);
    EXPECT_NE(window->graph()->find("shape_0"), nullptr);
    EXPECT_EQ(window->fileName(), nullptr);
    EXPECT_EQ(title(), "Untitled *");

    // Save has no file to write to: it asks for one, and the file written reads back whole.
    std::string saved = folder.path("box.tavo");
    choose("Save", saved);
    EXPECT_STREQ(window->fileName(), saved.c_str());
    TavoTables back;
    TavoReadOptions opt;
    opt.out = nullptr;
    opt.exit_on_fatal = false;
    ASSERT_EQ(tavoread_tables(back, saved.c_str(), opt), 0);
    EXPECT_EQ(back.obj.size(), 2u);
    EXPECT_EQ(back.fh.file_size, tavo_tables.fh.file_size);
}

TEST_F(ModelMenu, ImportShowsWhatItChangedInTheTextures) {
    choose("Import...", kModels + "glTF2/BoxTextured-glTF/BoxTextured.gltf");
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_EQ(warnings()[0].rfind("Imported " + kModels +
                                      "glTF2/BoxTextured-glTF/BoxTextured.gltf with "
                                      "changes:\ntexture 'CesiumLogoFlat.png'",
                                  0),
              0u)
        << warnings()[0];
    EXPECT_EQ(tavo_tables.tex.size(), 1u);
}

TEST_F(ModelMenu, AModelThatCannotBeReadWarnsAndKeepsTheScene) {
    choose("Import...", kModels + "OBJ/box.obj");
    std::string bad = kModels + "invalid/empty.obj";
    script.add(VkDialogManager::OK); // "discard the unsaved import?"
    choose("Import...", bad);
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_EQ(warnings()[0].rfind("Can't Import Model!\n" + bad + ": ", 0), 0u) << warnings()[0];
    EXPECT_EQ(tavo_tables.obj.size(), 2u);
}

TEST_F(ModelMenu, ExportWritesTheSceneAsGltf) {
    choose("Import...", kModels + "OBJ/box.obj");
    std::string out = folder.path("box.gltf");
    choose("Export...", out);
    EXPECT_TRUE(warnings().empty()) << testing::PrintToString(warnings());
    EXPECT_EQ(access(out.c_str(), R_OK), 0);
    EXPECT_EQ(access(folder.path("box.bin").c_str(), R_OK), 0);

    std::string wrong = folder.path("box.png");
    choose("Export...", wrong);
    EXPECT_EQ(warnings().back(), "Can't Export Model!\n" + wrong +
                                     ": the output's extension names no format (.gltf, .glb or .obj)");
    EXPECT_NE(access(wrong.c_str(), F_OK), 0);
}

} // namespace
