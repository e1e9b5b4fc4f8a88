// The node dialogs' tables as data: every kind's rows, the names its rules look for, and the way
// its Apply matches names, checked against the items the rows make. A row renamed without its
// rule fails here rather than switching the rule off in silence.
#include <gtest/gtest.h>

#include "editor/TavobakeDialog.h"
#include "editor/dialogs/dialog_kinds.h"
#include "editor/dialogs/node_dialog.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The names of the rows at the top of the item list, in order.
std::vector<std::string> topRows(const DialogTable &t) {
    std::vector<std::string> top;
    int depth = 0;
    for (const ItemRow &row : t.items) {
        if (row.kind == ItemKind::end) {
            --depth;
            continue;
        }
        if (depth == 0)
            top.push_back(row.name);
        if (row.kind == ItemKind::group || row.kind == ItemKind::radio)
            ++depth;
    }
    EXPECT_EQ(depth, 0) << t.component << ": a group without its end";
    return top;
}

TEST(DialogTables, EveryKindsRulesNameItsRowsAndEveryItemFindsItsOwnRow) {
    ASSERT_EQ(nodeDialogKinds().size(), 11u);
    for (const NodeDialogKind &k : nodeDialogKinds()) {
        const DialogTable &t = *k.table;
        SCOPED_TRACE(t.component);
        EXPECT_EQ(dialogKindOfName(t.component), &k) << "Apply reaches the kind by its own name";

        std::set<std::string> rows;
        for (const ItemRow &row : t.items) {
            if (row.kind == ItemKind::end)
                continue;
            rows.insert(row.name);
            if (row.bind.kind != Binding::none) {
                EXPECT_NE(kind_of(t.kind).field(row.bind.field), nullptr) << row.name << ": " << row.bind.field;
            }
        }
        for (const char *rule : t.names.rules)
            EXPECT_TRUE(rows.count(rule)) << "a rule looks for the row " << rule << ", which the table lacks";

        // Each top-level item is taken, as the kind matches names, for its own row and no other.
        std::vector<std::string> top = topRows(t);
        std::unique_ptr<VkPrefList> list(makeItems(t));
        for (int i = 0; i < list->size(); ++i) {
            const char *name = list->item(i)->name();
            if (t.nameColumns > 0 && i == 0) {
                EXPECT_TRUE(nameMatches(t.names.title, name, "title")) << name;
                continue;
            }
            EXPECT_FALSE(nameMatches(t.names.title, name, "title"))
                << name << " would be taken for the name row";
            std::string first;
            for (const std::string &row : top)
                if (t.is(name, row.c_str())) {
                    first = row;
                    break;
                }
            EXPECT_EQ(first, name) << "the item " << name << " is taken for the row " << first;
        }
    }
}

TEST(DialogTables, NamesMatchWholeOrByContainingTheKey) {
    EXPECT_TRUE(nameMatches(NameMatch::whole, "cc_g", "cc_g"));
    EXPECT_FALSE(nameMatches(NameMatch::whole, "cc_g2", "cc_g"));
    EXPECT_TRUE(nameMatches(NameMatch::contains, "my_objDialog", "objDialog"));
    EXPECT_FALSE(nameMatches(NameMatch::contains, "objDia", "objDialog"));
    EXPECT_FALSE(nameMatches(NameMatch::contains, nullptr, "objDialog"));
    // The converter's options dialog is told apart from every node dialog by its name.
    EXPECT_EQ(dialogKindOfName(TavobakeDialog::componentName), nullptr);
    EXPECT_EQ(dialogKindOfName("a tavobakeDialog"), nullptr);
    EXPECT_TRUE(nameMatches(dialogNameMatch, "a tavobakeDialog", TavobakeDialog::componentName));
}

} // namespace
