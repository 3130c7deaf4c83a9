/*
 * Puts the program's message boxes, file, colour, folder and text dialogs and popup menus on
 * screen with Qt widgets. The blocking methods run their event loop through Modal, handing it the
 * value a cancelled dialog would give, so callers handle a cancel and a refused loop the same way.
 * Notice alone does not block and goes round Modal. Callers reach the dialogs through Dialogs(),
 * which gives the built-in Qt set unless SetDialogs has put another in its place.
 */
#include "platform/UserDialogs.h"

#include "platform/NestedLoops.h"
#include "platform/VBColour.h"

#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>

namespace {

// A modal loop is a nested loop; while the program is ending none is opened and the caller gets
// `refused`, as from a dialog the user cancelled.
template <typename Result, typename Run>
Result Modal(Result refused, Run run) {
    if (NestedLoops::Discarding()) return refused;
    // Lives until run() has returned or thrown, so its lifetime covers the whole nested loop.
    const NestedLoops::Running running;
    return run();
}

class QtUserDialogs final : public UserDialogs {
public:
    // Splits `style` into two fields: 0x34, for instance, gives 0x30 for the icon and 0x4 for the
    // buttons. Other bits are ignored.
    int MsgBox(const QString& prompt, int style, const QString& title) override {
        QMessageBox box(QApplication::activeWindow());
        // Prompts carry file names and values from outside: shown as they stand, never as markup.
        box.setTextFormat(Qt::PlainText);
        box.setText(prompt);
        box.setWindowTitle(title);
        switch (style & 0x70) {
        case MsgBoxStyle::Critical: box.setIcon(QMessageBox::Critical); break;
        case MsgBoxStyle::Question: box.setIcon(QMessageBox::Question); break;
        case MsgBoxStyle::Exclamation: box.setIcon(QMessageBox::Warning); break;
        case MsgBoxStyle::Information: box.setIcon(QMessageBox::Information); break;
        default: break;
        }
        // Pairs each button with its result, so one table both builds the box and translates the
        // click back.
        struct Choice { QMessageBox::StandardButton button; int result; };
        std::vector<Choice> choices;
        switch (style & 0x7) {
        case MsgBoxStyle::OKCancel: choices = {{QMessageBox::Ok, MsgBoxResult::OK}, {QMessageBox::Cancel, MsgBoxResult::Cancel}}; break;
        case MsgBoxStyle::AbortRetryIgnore: choices = {{QMessageBox::Abort, MsgBoxResult::Abort}, {QMessageBox::Retry, MsgBoxResult::Retry}, {QMessageBox::Ignore, MsgBoxResult::Ignore}}; break;
        case MsgBoxStyle::YesNoCancel: choices = {{QMessageBox::Yes, MsgBoxResult::Yes}, {QMessageBox::No, MsgBoxResult::No}, {QMessageBox::Cancel, MsgBoxResult::Cancel}}; break;
        case MsgBoxStyle::YesNo: choices = {{QMessageBox::Yes, MsgBoxResult::Yes}, {QMessageBox::No, MsgBoxResult::No}}; break;
        case MsgBoxStyle::RetryCancel: choices = {{QMessageBox::Retry, MsgBoxResult::Retry}, {QMessageBox::Cancel, MsgBoxResult::Cancel}}; break;
        default: choices = {{QMessageBox::Ok, MsgBoxResult::OK}}; break;
        }
        QMessageBox::StandardButtons buttons;
        for (const Choice& c : choices) buttons |= c.button;
        box.setStandardButtons(buttons);
        const auto clicked =
            Modal(QMessageBox::NoButton, [&box] { return static_cast<QMessageBox::StandardButton>(box.exec()); });
        for (const Choice& c : choices) {
            if (c.button == clicked) return c.result;
        }
        // Reached when the click matches no choice, as with the NoButton of a refused loop. A
        // Yes/No box then gives Cancel, though it shows no such button; a box with OK alone gives
        // OK.
        return choices.size() > 1 ? MsgBoxResult::Cancel : MsgBoxResult::OK;
    }

    // Returns at once, so the box must outlive the call: it is on the heap and deletes itself when
    // closed.
    void Notice(const QString& prompt, const QString& title) override {
        auto* box = new QMessageBox(QMessageBox::Warning, title, {}, QMessageBox::Ok, QApplication::activeWindow());
        box->setTextFormat(Qt::PlainText);
        box->setText(prompt);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setModal(false);
        box->show();
    }

    FileDialogResult FileDialog(const FileDialogRequest& request) override {
        QFileDialog dialog(QApplication::activeWindow(), request.title, request.directory);
        dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // The order decides: saving overrides multiSelect, and multiSelect demands existing files
        // even without fileMustExist.
        dialog.setFileMode(request.save            ? QFileDialog::AnyFile
                           : request.multiSelect   ? QFileDialog::ExistingFiles
                           : request.fileMustExist ? QFileDialog::ExistingFile
                                                   : QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
        if (!request.filters.isEmpty()) {
            dialog.setNameFilters(request.filters);
            // filterIndex counts from 1, so 1 selects filters[0]; 0 or a number past the end
            // leaves Qt's own choice.
            const int index = request.filterIndex - 1;
            if (index >= 0 && index < request.filters.size()) dialog.selectNameFilter(request.filters[index]);
        }
        if (!request.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(request.defaultSuffix);
        if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
        FileDialogResult result;
        // Set before the dialog runs, so a cancel hands back the index that was asked for.
        result.filterIndex = request.filterIndex;
        if (Modal(int(QDialog::Rejected), [&dialog] { return dialog.exec(); }) != QDialog::Accepted) return result;
        result.accepted = true;
        result.files = dialog.selectedFiles();
        if (!request.filters.isEmpty()) {
            // Back to counting from 1. A filter not found gives -1 + 1 = 0, and of two identical
            // filters the first is reported.
            result.filterIndex = static_cast<int>(request.filters.indexOf(dialog.selectedNameFilter())) + 1;
        }
        return result;
    }

    // Qt keeps the custom colours for the whole application, so the caller's are loaded first and
    // read back afterwards, even on a cancel, which returns -1.
    int32_t ChooseColour(QWidget* parent, uint32_t initial, std::array<uint32_t, 16>& customColours) override {
        for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, FromVB(customColours[i]));
        const QColor chosen = Modal(QColor(), [&] {
            return QColorDialog::getColor(FromVB(initial), parent != nullptr ? parent : QApplication::activeWindow());
        });
        for (int i = 0; i < 16; ++i) customColours[i] = ToVB(QColorDialog::customColor(i));
        return chosen.isValid() ? static_cast<int32_t>(ToVB(chosen)) : -1;
    }

    int ShowModal(QDialog& dialog) override {
        return Modal(int(QDialog::Rejected), [&dialog] { return dialog.exec(); });
    }

    // Returns the chosen item's position in `items`, separators included: in {"Open", "-",
    // "Quit"}, Quit is 2. `greyed` uses the same positions, and a dismissed menu gives -1.
    int PopupMenu(const QStringList& items, const QList<int>& greyed) override {
        QMenu menu(QApplication::activeWindow());
        for (int i = 0; i < items.size(); ++i) {
            if (items[i] == QLatin1String("-")) {
                menu.addSeparator()->setData(-1);
                continue;
            }
            QAction* item = menu.addAction(items[i]);
            item->setData(i);
            item->setEnabled(!greyed.contains(i));
        }
        // Result is spelled out because nullptr alone would deduce std::nullptr_t. The action
        // belongs to `menu`, so its data is read before the menu goes.
        const QAction* chosen = Modal<const QAction*>(nullptr, [&menu] { return menu.exec(QCursor::pos()); });
        return chosen != nullptr ? chosen->data().toInt() : -1;
    }

    // `accepted` stays false when the loop is refused. The caller gets an empty string both for a
    // cancel and for an empty answer.
    QString InputBox(const QString& prompt) override {
        bool accepted = false;
        const QString text = Modal(QString(), [&] {
            return QInputDialog::getText(QApplication::activeWindow(), QString(), prompt, QLineEdit::Normal, QString(),
                                         &accepted);
        });
        return accepted ? text : QString();
    }

    QString ChooseFolder(const QString& title, const QString& start) override {
        return Modal(QString(), [&] { return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, start); });
    }
};

// Not owned: whoever installs an object keeps it alive until it is replaced. Null means the Qt
// dialogs.
UserDialogs* installed = nullptr;

}  // namespace

UserDialogs& Dialogs() {
    static QtUserDialogs qtDialogs;
    return installed != nullptr ? *installed : qtDialogs;
}

// Returns the previous pointer, null if none, so a caller can put it back later.
UserDialogs* SetDialogs(UserDialogs* dialogs) { return std::exchange(installed, dialogs); }
