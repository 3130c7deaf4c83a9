// The frequency keypad: a floating panel over the window that collects a number and tunes the
// VFO to it in Hz, KHz or MHz. It is dragged by its caption bar and typed into while it has the
// keyboard focus.

#include "mainwindow/frmMain.h"

#include "app/App.h"
#include "app/ErrorPolicy.h"
#include "app/VB.h"
#include "platform/UserDialogs.h"
#include "tuning/clsVFO.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <cmath>
#include <limits>

namespace {

// Button clicks and typed characters meet in the same click handlers, which edit the text in
// keypadEntry_ and have KeypadEdited copy it to the display box. The three unit keys differ only
// in the factor they pass to EnterKeypad, which turns the text into tenths of a hertz, tunes
// through TuneFromKeypad and empties the entry. ConnectKeypadHandlers wires all of this, and also
// fills the mouse tables through which the panel is dragged and dismissed. A drag lives in
// keypadDragging_ and the press offset, from mouse down to mouse up.
constexpr const char* KeypadWhere = "frmMain.Keypad";
// The VFO counts in tenths of a hertz, so 7.1 entered as MHz and 7100 entered as KHz both give
// 71000000.
constexpr double DHzPerHz = 10;
constexpr double DHzPerKHz = 10000;
constexpr double DHzPerMHz = 10000000;
constexpr int16_t KeyBackspace = 8;
constexpr int16_t KeyEscape = 27;

void Red(QLabel& label) { label.setStyleSheet(QStringLiteral("color: red;")); }

// Typed characters reach the panel while it has the keyboard focus.
class KeypadKeys final : public QObject {
public:
    explicit KeypadKeys(frmMain& window) : QObject(&window), w_(window) {}
    // Returning true ends the key here, even for a character that picKeyboard_KeyPress ignores.
    // Keys without a single ASCII character, such as the arrows, go on to the panel's normal
    // handling.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto& key = *static_cast<QKeyEvent*>(event);
        if (key.key() == Qt::Key_Escape) w_.picKeyboard_KeyPress(KeyEscape);
        else if (key.key() == Qt::Key_Backspace) w_.picKeyboard_KeyPress(KeyBackspace);
        else if (key.text().size() == 1 && key.text()[0].unicode() < 128) {
            w_.picKeyboard_KeyPress(int16_t(key.text()[0].unicode()));
        } else {
            return false;
        }
        return true;
    }

private:
    frmMain& w_;
};

// An entry beyond the receiver's range tunes to its edge, and says so without waiting.
void TuneFromKeypad(clsVFO& vfo, int32_t dHz) {
    vfo.TunedFrequency(dHz);
    // Reading the frequency back is how a clamped entry shows: if it equals the request there is
    // nothing to report.
    const int32_t tuned = vfo.TunedFrequency();
    if (tuned == dHz) return;
    const auto mhz = [](double tenths) { return QString::number(tenths / DHzPerMHz, 'f', 6) + QStringLiteral(" MHz"); };
    const auto [lowest, highest] = vfo.TuningRange();
    Dialogs().Notice(QStringLiteral("%1 lies outside the receiver's range, %2 to %3: tuned to %4.")
                         .arg(mhz(dHz), mhz(lowest), mhz(highest), mhz(tuned)),
                     App::Title());
}

}  // namespace

void frmMain::ConnectKeypadHandlers() {
    connect(cmdEnterFreq, &QPushButton::clicked, this, &frmMain::cmdEnterFreq_Click);
    // The button's place in the array is the digit it types, so the order of cmdFKeys matters.
    for (size_t i = 0; i < cmdFKeys.size(); ++i) {
        connect(cmdFKeys[i], &QPushButton::clicked, this, [this, i] { cmdFKeys_Click(int16_t(i)); });
    }
    connect(cmdFKeysDP, &QPushButton::clicked, this, &frmMain::cmdFKeysDP_Click);
    connect(cmdFKeysBksp, &QPushButton::clicked, this, &frmMain::cmdFKeysBksp_Click);
    connect(cmdFkeysClear, &QPushButton::clicked, this, &frmMain::cmdFkeysClear_Click);
    connect(cmdFKeysEnter, &QPushButton::clicked, this, &frmMain::cmdFKeysEnter_Click);
    connect(cmdFKeysKHz, &QPushButton::clicked, this, &frmMain::cmdFKeysKHz_Click);
    connect(cmdFkeysMHz, &QPushButton::clicked, this, &frmMain::cmdFkeysMHz_Click);
    // The keys never keep the focus: typed characters belong to the panel.
    for (QPushButton* key : picKeyboard->findChildren<QPushButton*>()) key->setFocusPolicy(Qt::NoFocus);
    // Only the panel shows the entry; nothing reads the box back.
    txtKeyFDisplay->setReadOnly(true);
    txtKeyFDisplay->setFocusPolicy(Qt::NoFocus);
    txtKeyFDisplay->setAttribute(Qt::WA_TransparentForMouseEvents);
    txtKeyFDisplay->setStyleSheet(QStringLiteral("QLineEdit { background: black; color: red; border: 1px solid gray; }"));
    picKeyboard->setFrameStyle(QFrame::Box | QFrame::Plain);
    picKeyboard->setFocusPolicy(Qt::StrongFocus);
    // The window owns the filter as its QObject parent. Qt runs the filter installed last first,
    // so the window's own filter, added at the end of this function, sees the panel's events
    // before this one.
    picKeyboard->installEventFilter(new KeypadKeys(*this));

    // The panel and both caption parts drag alike; only a move over the bare panel also takes back
    // the keyboard focus.
    for (QWidget* handle : std::initializer_list<QWidget*>{picKeyboard, picFKeysCaption, lblFKeysCaption}) {
        mouseDowns_[handle] = [this](const QMouseEvent& event) { KeypadMouseDown(event); };
        mouseMoves_[handle] = [this, handle](const QMouseEvent& event) {
            KeypadMouseMove(event);
            if (handle == picKeyboard) {
                Red(*lblFKeysDismiss);
                picKeyboard->setFocus();
            }
        };
        mouseUps_[handle] = [this](const QMouseEvent&) { KeypadMouseUp(); };
    }
    mouseMoves_[lblFKeysDismiss] = [this](const QMouseEvent&) {
        Red(*lblFKeysDismiss);
        lblFKeysDismiss->setCursor(Qt::ArrowCursor);
    };
    mouseUps_[lblFKeysDismiss] = [this](const QMouseEvent& event) {
        // The release must fall inside the label, so a press can be abandoned by sliding off
        // before letting go.
        if (event.button() == Qt::LeftButton && lblFKeysDismiss->rect().contains(event.position().toPoint())) {
            lblFKeysDismiss_Click();
        }
    };
    for (QWidget* control : std::initializer_list<QWidget*>{picKeyboard, picFKeysCaption, lblFKeysCaption,
                                                            lblFKeysDismiss}) {
        // Without tracking Qt reports moves only while a button is held, and the hover actions
        // above would not run. KeypadMouseMove therefore has to check for a drag itself.
        control->setMouseTracking(true);
        control->installEventFilter(this);
    }
}

// The same button opens and closes the panel. The entry is emptied on opening, so digits left by a
// dismissed keypad never return.
void frmMain::cmdEnterFreq_Click() {
    if (picKeyboard->isVisible()) {
        picKeyboard->hide();
        return;
    }
    keypadEntry_.clear();
    txtKeyFDisplay->clear();
    Red(*lblFKeysDismiss);
    lblFKeysCaption->setStyleSheet(QStringLiteral("color: white;"));
    picKeyboard->show();
    picKeyboard->raise();
    picKeyboard->setFocus();
}

void frmMain::KeypadEdited() { txtKeyFDisplay->setText(keypadEntry_); }

void frmMain::cmdFKeys_Click(int16_t index) {
    keypadEntry_ += QString::number(index);
    KeypadEdited();
}

// A second point is taken as typed; the reading stops there.
void frmMain::cmdFKeysDP_Click() {
    keypadEntry_ += QLatin1Char('.');
    KeypadEdited();
}

void frmMain::cmdFKeysBksp_Click() {
    // On an empty entry this changes nothing.
    keypadEntry_.chop(1);
    KeypadEdited();
}

void frmMain::cmdFkeysClear_Click() {
    keypadEntry_.clear();
    KeypadEdited();
}

void frmMain::cmdFKeysEnter_Click() { EnterKeypad(DHzPerHz); }
void frmMain::cmdFKeysKHz_Click() { EnterKeypad(DHzPerKHz); }
void frmMain::cmdFkeysMHz_Click() { EnterKeypad(DHzPerMHz); }

void frmMain::EnterKeypad(double dHzPerUnit) {
    const double dHz = VB::Val(keypadEntry_) * dHzPerUnit;
    // Beyond a 32-bit frequency the tuning stays as it is; the VFO clamps the rest.
    const double rounded = std::nearbyint(dHz);
    // The range is tested as a double, before the conversion to 32 bits. 300 MHz gives 3000000000,
    // above 2147483647, so nothing is tuned, yet the entry is still cleared below.
    if (rounded >= std::numeric_limits<int32_t>::min() && rounded <= std::numeric_limits<int32_t>::max()) {
        ErrorPolicy::RunStep(KeypadWhere, [&] { TuneFromKeypad(SharedVFO(), VB::CLng(dHz)); }, ErrorPolicy::Skip::Always);
    }
    keypadEntry_.clear();
    KeypadEdited();
}

void frmMain::picKeyboard_KeyPress(int16_t KeyAscii) {
    if (KeyAscii >= '0' && KeyAscii <= '9') {
        cmdFKeys_Click(int16_t(KeyAscii - '0'));
        return;
    }
    // Lower-casing lets M and m act alike. The letters are the unit keys: h, k and m tune at once,
    // while c only clears.
    switch (QChar(KeyAscii).toLower().unicode()) {
    case 'c': cmdFkeysClear_Click(); break;
    case 'm': cmdFkeysMHz_Click(); break;
    case 'k': cmdFKeysKHz_Click(); break;
    case 'h': cmdFKeysEnter_Click(); break;
    case '.': cmdFKeysDP_Click(); break;
    case KeyEscape: picKeyboard->hide(); break;
    case KeyBackspace: cmdFKeysBksp_Click(); break;
    default: break;
    }
}

void frmMain::lblFKeysDismiss_Click() { picKeyboard->hide(); }

void frmMain::KeypadMouseDown(const QMouseEvent& event) {
    keypadDragging_ = true;
    keypadDragX_ = TwipsOf(event.position().x());
    keypadDragY_ = TwipsOf(event.position().y());
}

void frmMain::KeypadMouseMove(const QMouseEvent& event) {
    if (!keypadDragging_) return;
    // The pointer position is relative to the handle, which moves with the panel, so only the
    // distance from the press point is added. With the panel at 3000 twips, a press at 150 and the
    // pointer now at 450, the new left is 3300, and the pointer is back at 150 within the handle.
    const int32_t left = TwipsOf(picKeyboard->x()) - keypadDragX_ + TwipsOf(event.position().x());
    const int32_t top = TwipsOf(picKeyboard->y()) - keypadDragY_ + TwipsOf(event.position().y());
    picKeyboard->move(left / TwipsPerPixel, top / TwipsPerPixel);
    // The panel redraws at once, under the pointer.
    picKeyboard->repaint();
}

void frmMain::KeypadMouseUp() {
    // Later moves are ignored until the next press records a new offset.
    keypadDragging_ = false;
    keypadDragX_ = 0;
    keypadDragY_ = 0;
}
