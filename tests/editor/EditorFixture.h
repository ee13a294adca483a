#pragma once

// Shared set-up of the editor tests: a store file in a fresh working folder, the three windows,
// the language applied as the language switch applies it, and drivers for real clicks.

#include "TempDir.h"
#include "base/Settings.h"
#include "editor/SitemapGridModel.h"
#include "editor/TFormChoixFrequence.h"
#include "editor/TFormChoixPriorite.h"
#include "editor/TFormSitemapEvolue.h"
#include "store/UrlStore.h"
#include "texts/Textes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace quillon::test {

enum class Language { French, English };

struct EditorWindows {
    TFormChoixFrequence frequence;
    TFormChoixPriorite priorite;
    TFormSitemapEvolue editor { &frequence, &priorite };

    // Loads a text set and puts it on these windows as the language switch does.
    void useLanguage(Language language)
    {
        if (language == Language::French) {
            chargefrancais();
            langue = kFrancais;
        } else {
            chargeanglais();
            langue = kEnglish;
        }
        editor.applyTexts();
        aideevolue = txtaideevolue;
        frequence.applyTexts();
        priorite.applyTexts();
    }

    void open()
    {
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    }

    // Every cell of one column, rows 1..n, as bytes.
    std::vector<std::string> column(int column) const
    {
        std::vector<std::string> cells;
        for (int row = 1; row < editor.rowCount(); ++row)
            cells.push_back(editor.cellBytes(column, row));
        return cells;
    }

    void doubleClickCell(int column, int row)
    {
        const QModelIndex index = editor.StringGrid1->model()->index(row - 1, column);
        editor.StringGrid1->scrollTo(index);
        QTest::mouseDClick(
            editor.StringGrid1->viewport(), Qt::LeftButton, {}, editor.StringGrid1->visualRect(index).center());
    }

    void doubleClickTitle(int column)
    {
        QHeaderView* header = editor.StringGrid1->horizontalHeader();
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }
};

// Runs `act` on the modal window that `trigger` opens and expects it closed afterwards.
// Fails, without hanging, when no other modal window than `owner` opens.
inline void onModal(QWidget* owner, const std::function<void()>& trigger, const std::function<void(QWidget*)>& act)
{
    bool ran = false;
    QTimer::singleShot(0, [&] {
        ran = true;
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == owner) {
            ADD_FAILURE() << "no modal window opened";
            return;
        }
        act(modal);
        if (modal->isVisible()) {
            ADD_FAILURE() << "the modal window is still open";
            modal->close();
        }
    });
    trigger();
    if (!ran) {
        QCoreApplication::processEvents();
        ADD_FAILURE() << "no modal window opened";
    }
}

// Expects `trigger` to open no modal window.
inline void expectNoModal(QWidget* owner, const std::function<void()>& trigger)
{
    bool opened = false;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != owner) {
            opened = true;
            modal->close();
        }
    });
    trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(opened);
}

inline void clickItem(QListWidget* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// A store file filled through the store's own statements.
struct StoreContent {
    std::vector<std::string> links;
    std::map<std::string, std::string> dates;
    std::vector<std::string> done;
};

inline void fillStore(const StoreContent& content)
{
    UrlStore store(settings::kStoreFile);
    store.creetable();
    store.insertPending(content.links);
    for (const auto& [url, date] : content.dates)
        store.setLastModified(url, date);
    for (const std::string& url : content.done)
        store.markDone(url);
}

// Answers Replace to every question before replacing a file while it lives (saves that write over an
// earlier test file); the question itself is tested on its own.
class ReplaceAnswerer {
public:
    ReplaceAnswerer()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal->objectName() == "ReplaceFile") {
                ++asked;
                modal->findChild<QPushButton*>("ButtonReplace")->click();
            }
        });
        m_timer.start();
    }
    int asked = 0;

private:
    QTimer m_timer;
};

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override { windows.useLanguage(Language::French); }
    void TearDown() override
    {
        windows.editor.hide();
        SaveDialog::setAnswerForTesting({});
        valeurchoisie.clear();
    }

    TempDir dir { true };
    EditorWindows windows;
    TFormSitemapEvolue& editor = windows.editor;
    ReplaceAnswerer replaceAnswerer;
};

} // namespace quillon::test
