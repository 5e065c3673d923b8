#pragma once
// A small codebook for the tree edit tests: the study tree (type 1, table
// Study), the topic tree (type 2, Topic) and the instrument tree (type 3,
// Instrument), with assignments and variables, in a temporary folder.

#include "dao.h"
#include "codebooksession.h"
#include "editcontext.h"
#include "errhandler.h"
#include "treeprogress.h"
#include "scriptedmessageservice.h"
#include "treewindows.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace vty::tree::testing {

// Records what the windows were told.
class RecordingWindows final : public TreeWindows {
public:
    QStringList calls;
    void placeNode(const PlacedNode& n) override
    {
        calls << QStringLiteral("place %1 under %2 '%3' desc=%4").arg(n.key, n.parentKey, n.text, n.description);
    }
    void removeNode(int t, const QString& key) override { calls << QStringLiteral("remove %1 %2").arg(t).arg(key); }
    void setNodeText(int t, bool en, const QString& key, const QString& text) override
    {
        calls << QStringLiteral("text %1 %2 %3 '%4'").arg(t).arg(en).arg(key, text);
    }
    void refillTrees(int t) override { calls << QStringLiteral("trees %1").arg(t); }
    void refillLists(int t) override { calls << QStringLiteral("lists %1").arg(t); }
};

class RecordingProgress final : public ProgressSink {
public:
    QStringList statuses;
    float max = 100, val = 0, highest = 0;
    bool shown = false;
    int repaints = 0;
    void show() override { shown = true; }
    void hide() override { shown = false; }
    void repaint() override { ++repaints; }
    void setStatus(const QString& text) override { statuses << text; }
    void setMaximum(float m) override { max = m; }
    void setValue(float v) override
    {
        val = v;
        highest = std::max(highest, v);
    }
    float maximum() const override { return max; }
    float value() const override { return val; }
};

class TreeFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // All rows of a table as text, one line per row, in rowid order.
    QStringList dump(const QString& sql) const;
    // Every table of the fixture, to compare before and after.
    QStringList snapshot() const;
    QVariant scalar(const QString& sql) const;

    services::ScopedSession scopedSession;
    QTemporaryDir dir;
    std::shared_ptr<dao::Database> db;
    services::CViewTable types;
    EditContext context;
    RecordingWindows windows;
    RecordingProgress progress;
    ui::ScriptedMessageService messages;
    std::unique_ptr<ui::ScopedMessageService> scopedMessages;
};

} // namespace vty::tree::testing
