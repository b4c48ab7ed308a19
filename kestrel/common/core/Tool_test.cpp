/*
 * Checks the tool tree on small trees built in memory, from a single node's text and child list up
 * to moves, link commands and the file dialogs. A ToolTree only refers to its root, so the tests
 * change the tree through its commands and then read the result from the root they own. Structural
 * commands are judged by the path they return, which must name the node now current. In the file
 * tests a ScriptedAsker stands in for the user: it hands out prepared answers and records what was
 * asked.
 */
#include "kestrel/common/core/Tool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/common/core/TemporaryFolder_test.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

// Keeps Children null for an empty list, as in a node that never had children; a test that needs a
// present but empty list has to make it itself.
Tool Node(std::string title, std::string link = {}, std::vector<Tool> children = {}) {
    Tool node{std::move(title), std::move(link), {}, std::nullopt};
    if (!children.empty()) node.Children = std::move(children);
    return node;
}

std::vector<std::string> Titles(const Tool& node) {
    std::vector<std::string> titles;
    for (int i = 0; i < node.ChildCount(); ++i)
        titles.push_back((*node.Children)[static_cast<std::size_t>(i)].Title);
    return titles;
}

// Binary mode keeps the line ends as they are on disk, so a comparison also shows a carriage
// return added before a newline.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Tool, TextAndIcon) {
    Tool calc = Node("Calc", "calc.exe");
    EXPECT_EQ(calc.Text(), "Calc# calc.exe");
    EXPECT_EQ(calc.Image(), "eye");
    EXPECT_EQ(Node("Folder", "", {Node("a", "x")}).Image(), "folder");
    Tool commented = Node("Note");
    commented.Comment = "remember";
    EXPECT_EQ(commented.Image(), "modify");
    EXPECT_EQ(commented.Text(), "Note");
    EXPECT_EQ(Node("Empty").Image(), "");
}

// The first insert uses 5 on a node without children: past the end means last, giving [a]. Then -1
// puts "first" ahead, and 0 lands right after row 0, giving [first, after first, a].
TEST(Tool, InsertAndDeleteByIndex) {
    Tool parent = Node("p");
    parent.Insert(5, Node("a"));
    parent.Insert(-1, Node("first"));
    parent.Insert(0, Node("after first"));
    EXPECT_EQ(Titles(parent), (std::vector<std::string>{"first", "after first", "a"}));
    EXPECT_EQ(parent.Delete(7), Tool{});
    EXPECT_EQ(parent.Delete(1).Title, "after first");
    EXPECT_EQ(Titles(parent), (std::vector<std::string>{"first", "a"}));
}

TEST(ToolTree, InsertWithTheRootCurrentAddsATopLevelItemAndAddDoesNothing) {
    Tool root;
    ToolTree tree(root);
    EXPECT_EQ(tree.AddNode(Node("x", "y")), std::nullopt);
    EXPECT_EQ(tree.InsertNode(Node("", " ")), std::nullopt);  // an empty node is not kept
    EXPECT_EQ(tree.InsertNode(Node("Calc", "calc.exe")), (ToolPath{0}));
    // The insert before made {0} current, so the new node goes right after it, to {1}.
    EXPECT_EQ(tree.AddNode(Node("Mail", "mail.exe")), (ToolPath{1}));
    EXPECT_EQ(tree.Current(), (ToolPath{1}));
    EXPECT_EQ(Titles(root), (std::vector<std::string>{"Calc", "Mail"}));
}

TEST(ToolTree, DeletingTheOnlyChildSelectsTheFolderAndLeavesAnEmptyList) {
    Tool root = Node("Tools", "", {Node("Folder", "", {Node("only", "x")})});
    ToolTree tree(root);
    ASSERT_TRUE(tree.Select({0, 0}));
    EXPECT_EQ(tree.CurrentID(), "Tools -> Folder -> only");
    // No sibling is left to take over, so the folder at {0} becomes current.
    EXPECT_EQ(tree.DeleteCurrent(), (ToolPath{0}));
    const Tool& folder = (*root.Children)[0];
    // The list stays present but empty, and the icon goes by the child count, so the folder icon
    // is gone.
    ASSERT_TRUE(folder.Children.has_value());
    EXPECT_TRUE(folder.Children->empty());
    EXPECT_EQ(folder.Image(), "");
}

// Takes one node, b, through the moves; each step starts from the path that the step before left
// current, so the order of the lines matters.
TEST(ToolTree, MovesKeepTheMovedNodeCurrent) {
    Tool root = Node("", "", {Node("a", "", {Node("a1", "x")}), Node("b", "y"), Node("c", "z")});
    ToolTree tree(root);
    ASSERT_TRUE(tree.Select({1}));
    // b leaves {1} for its previous sibling a and goes ahead of a1, which shifts to {0, 1}.
    EXPECT_EQ(tree.MoveRight(), (ToolPath{0, 0}));  // first among a's children
    EXPECT_EQ(Titles((*root.Children)[0]), (std::vector<std::string>{"b", "a1"}));
    EXPECT_EQ(tree.MoveDown(), (ToolPath{0, 1}));
    EXPECT_EQ(tree.MoveDown(), std::nullopt);   // the last row
    EXPECT_EQ(tree.MoveLeft(), (ToolPath{1}));  // right after its old parent
    EXPECT_EQ(Titles(root), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(tree.MoveLeft(), std::nullopt);  // a top-level node
    EXPECT_EQ(tree.MoveUp(), (ToolPath{0}));
    EXPECT_EQ(tree.MoveUp(), std::nullopt);
    EXPECT_EQ(Titles(root), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(tree.MoveRight(), std::nullopt);  // the first of its siblings
}

TEST(ToolCommand, ProgramsWithArgumentsOrOneWordOpened) {
    EXPECT_EQ(ToolCommand(Node("n", R"(notepad.exe C:\x\a.txt)")),
              (ViewCommand{"", "notepad.exe", {R"(C:\x\a.txt)"}}));
    EXPECT_EQ(ToolCommand(Node("r", R"(C:\x\report.pdf)")),
              (ViewCommand{"open", "", {R"(C:\x\report.pdf)"}}));
    // The blank in the folder name splits this path into two words, and the first, C:\my, doesn't
    // end with ".exe", so there is no command.
    EXPECT_EQ(ToolCommand(Node("r", R"(C:\my docs\report.pdf)")), std::nullopt);
    EXPECT_EQ(ToolCommand(Node("r", "  ")), std::nullopt);
}

class ToolFileTest : public ::testing::Test {
  protected:
    // Must stay ahead of folder_: members are initialised in the order of declaration, and folder_
    // takes its path from this one.
    TemporaryFolder temporary_{"kestrel-tool"};
    fs::path folder_ = temporary_.Path();
};

TEST_F(ToolFileTest, ExportWritesTheNodeAsPlainTabIndentedJson) {
    Tool root = Node("", "", {Node("Calc", "calc.exe")});
    ToolTree tree(root);
    ASSERT_TRUE(tree.Select({0}));
    const std::string file = (folder_ / "calc.Tool.Kst").string();
    auto asker = std::make_shared<ScriptedAsker>(std::vector<ScriptedAsker::Answer>{file});
    ExportToolAsked(tree, *asker);
    // A node that never had children is written as null, not as an empty list.
    EXPECT_EQ(ReadFile(file),
              "{\n\t\"Title\": \"Calc\",\n\t\"Link\": \"calc.exe\",\n\t\"Comment\": \"\",\n"
              "\t\"Children\": null\n}\n");
    EXPECT_EQ(asker->Asked(), std::vector<std::string>{"OutputFile: accounting tool file"});
}

TEST_F(ToolFileTest, ImportPutsTheSubtreeLastUnderTheCurrentNodeAndSelectsIt) {
    Tool source = Node("Folder", "", {Node("Calc", "calc.exe")});
    (*source.Children)[0].Children.emplace();  // its children were all removed
    Tool sourceRoot = Node("", "", {source});
    ToolTree sourceTree(sourceRoot);
    ASSERT_TRUE(sourceTree.Select({0}));
    const std::string file = (folder_ / "folder.Tool.Kst").string();
    ASSERT_TRUE(sourceTree.Export(file));

    Tool root = Node("", "", {Node("Top", "", {Node("x", "y")})});
    ToolTree tree(root);
    ASSERT_TRUE(tree.Select({0}));
    auto asker = std::make_shared<ScriptedAsker>(std::vector<ScriptedAsker::Answer>{file});
    // Top already has x at {0, 0}, so the last place under it is {0, 1}.
    EXPECT_EQ(ImportToolAsked(tree, *asker), (ToolPath{0, 1}));
    EXPECT_EQ(tree.Current(), (ToolPath{0, 1}));
    // The comparison covers the whole subtree, and null Children differ from an empty list, so
    // this fails if the file loses that difference for Calc.
    EXPECT_EQ((*(*root.Children)[0].Children)[1], source);
}

TEST_F(ToolFileTest, AFileThatIsNoJsonIsReportedAndChangesNothing) {
    const std::string file = (folder_ / "bad.Tool.Kst").string();
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the import reads it.
    std::ofstream(file) << "no json";
    Tool root = Node("", "", {Node("Top", "x")});
    const Tool before = root;
    ToolTree tree(root);
    auto asker = std::make_shared<ScriptedAsker>(std::vector<ScriptedAsker::Answer>{file});
    EXPECT_EQ(ImportToolAsked(tree, *asker), std::nullopt);
    EXPECT_EQ(root, before);
    const auto asked = asker->Asked();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].rfind("Note: ERROR import " + file + "\n", 0), 0u) << asked[1];
    // Longer than its heading: the error text must follow, whatever its wording.
    EXPECT_GT(asked[1].size(), ("Note: ERROR import " + file + "\n").size());
}

TEST_F(ToolFileTest, CancelledDialogsDoNothing) {
    Tool root = Node("", "", {Node("Top", "x")});
    const Tool before = root;
    ToolTree tree(root);
    // The answers in the order they are used: an empty output file, an empty input file, then No
    // to the delete question.
    auto asker = std::make_shared<ScriptedAsker>(
        std::vector<ScriptedAsker::Answer>{std::string(), std::string(), false});
    ExportToolAsked(tree, *asker);
    EXPECT_EQ(ImportToolAsked(tree, *asker), std::nullopt);
    // DeleteCurrent gives nothing for the root, so a node that could be removed is selected; with
    // the root the result would prove nothing.
    ASSERT_TRUE(tree.Select({0}));
    EXPECT_EQ(DeleteToolAsked(tree, *asker), std::nullopt);
    EXPECT_EQ(root, before);
    EXPECT_EQ(asker->Asked().back(), "Confirm: Delete help item and all attached sub-items");
    EXPECT_TRUE(fs::is_empty(folder_));
}

}  // namespace
}  // namespace kestrel
