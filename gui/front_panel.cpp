/*
 * Builds the instrument's front panel as a Qt window, with picture buttons, two lamps and the LCD,
 * and serves as the platform the firmware runs on. Mouse, computer keyboard and menu input ends in
 * key_event or menu_command. Display changes come back through repaint_display, which updates the
 * shared LcdImage, feeds a running GIF recording and tells the LCD widget and the enlarged display
 * what changed. The firmware calls wait_and_dispatch to let Qt deliver events, and once the window
 * is closed that call throws HostShutdown. Widget positions are kept in 1x units and multiplied by
 * the zoom.
 */
#include "front_panel.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLayout>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstring>

#include "host/hw.h"
#include "host/keyring.h"
#include "host/lcd.h"
#include "host/movie.h"
#include "host/pump.h"
#include "keyboard.h"
#include "menu/power.h"
#include "panel_art.h"
#include "results/memory.h"

namespace vx {

// The option counts when it is the sole argument: "-d" followed by anything else makes argc 3 and
// gives false. The null test must come before strcmp.
bool copy_enabled_by(int argc, const char* const* argv) {
    return argc == 2 && argv[1] != nullptr && std::strcmp(argv[1], "-d") == 0;
}

// Halves the free space on each axis, so an 800 x 600 window on a 1920 x 1080 desktop gets offset
// (560, 240). A window larger than the desktop would give a negative offset. The clamp to 0 puts
// it at the desktop's top-left corner instead, and adding topLeft handles screens that do not
// start at (0, 0).
QPoint centred_origin(const QRect& desktop, const QSize& window) {
    int left = std::max(0, (desktop.width() - window.width()) / 2);
    int top = std::max(0, (desktop.height() - window.height()) / 2);
    return desktop.topLeft() + QPoint(left, top);
}

// Identifies the key itself and not the character, because key() can differ between press and
// release when Shift changes in between. Bit 30 keeps scan codes apart from Qt key values, which
// serve as the fallback when the platform reports scan code 0.
int physical_key(const QKeyEvent& e) {
    return e.nativeScanCode() ? int(e.nativeScanCode() & 0xFFFFFF) | 0x40000000 : e.key();
}

// Translates a Qt key to a Windows virtual-key code, with 0 for keys that have no entry. The
// ranges work by offset since both numberings are consecutive: F3 gives VK_F1 + 2, and 5 on the
// numeric keypad gives 96 + 5 = 101.
int virtual_key(const QKeyEvent& e) {
    const int k = e.key();
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return VK_F1 + (k - Qt::Key_F1);
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return k;  // 'A'..'Z'
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return (e.modifiers() & Qt::KeypadModifier) ? 96 + (k - Qt::Key_0) : k;  // numpad or '0'..'9'
    switch (k) {
        case Qt::Key_Backspace: return VK_BACK;
        case Qt::Key_Tab: return 9;
        case Qt::Key_Return:
        case Qt::Key_Enter: return VK_RETURN;
        case Qt::Key_Shift: return 16;
        case Qt::Key_Control: return 17;
        case Qt::Key_Alt: return 18;
        case Qt::Key_Pause: return 19;
        case Qt::Key_CapsLock: return 20;
        case Qt::Key_Escape: return VK_ESCAPE;
        case Qt::Key_Space: return 32;
        case Qt::Key_PageUp: return 33;
        case Qt::Key_PageDown: return 34;
        case Qt::Key_End: return 35;
        case Qt::Key_Home: return 36;
        case Qt::Key_Left: return VK_LEFT;
        case Qt::Key_Up: return VK_UP;
        case Qt::Key_Right: return VK_RIGHT;
        case Qt::Key_Down: return VK_DOWN;
        case Qt::Key_Insert: return 45;
        case Qt::Key_Delete: return 46;
        default: return 0;
    }
}

// Builds a fresh picture from the LCD mirror, independent of the LcdImage used for painting. Any
// shown page other than 0 gives an all-black picture.
QImage display_image() {
    QImage img(LCD_W, LCD_H, QImage::Format_RGB32);
    if (g_lcd.shown_page != 0) {
        img.fill(Qt::black);
        return img;
    }
    const uint32_t* mirror = lcd_mirror();
    for (int y = 0; y < LCD_H; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        const uint32_t* src = mirror + y * LCD_W;
        // Format_RGB32 expects the top byte to be 0xFF, so it is set here whatever the mirror
        // holds there.
        for (int x = 0; x < LCD_W; ++x) line[x] = 0xFF000000u | src[x];
    }
    return img;
}

// Accepts scale 1 or 2 and a non-empty path; anything else returns false before a file is touched.
// Fast transformation repeats pixels without blending, so the 2x picture keeps hard pixel edges.
bool save_display_png(const QString& path, int scale) {
    if (path.isEmpty() || scale < 1 || scale > 2) return false;
    QImage img = display_image();
    if (scale != 1) img = img.scaled(LCD_W * scale, LCD_H * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return img.save(path, "PNG");
}

// The system may name a pictures folder that does not exist, so it is used only if it is a real
// directory. The home folder is the fallback.
QString pictures_folder() {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir()) return pictures;
    return QDir::homePath();
}

// Fields run from year to second, so names sort by time, and there are no colons, which some file
// systems reject. Two calls within the same second give the same name.
QString dated_file_name(const QDateTime& when, const QString& suffix) {
    return QStringLiteral("vornax-") + when.toString(QStringLiteral("yyyy-MM-dd-HHmmss")) + QLatin1Char('.') + suffix;
}

// Compares without regard to case and appends without replacing: for "png", "a.PNG" stays, "a"
// becomes "a.png" and "a.txt" becomes "a.txt.png".
QString with_suffix(const QString& path, const QString& suffix) {
    if (QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) == 0) return path;
    return path + QLatin1Char('.') + suffix;
}

RecordingSign::RecordingSign(QWidget* parent) : QWidget(parent) {
    // Clicks on the sign go through to the widget below it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setToolTip(QStringLiteral("Recording the display as a GIF (File > Record GIF\u2026 stops)"));
    set_zoom(1);
}

void RecordingSign::set_zoom(int zoom) {
    zoom_ = zoom;
    setGeometry(250 * zoom, 344 * zoom, 76 * zoom, 20 * zoom);  // on the banner strip
    update();
}

void RecordingSign::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The painter is scaled, so the coordinates and the font size below stay in 1x units at every
    // zoom.
    p.scale(zoom_, zoom_);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xe0, 0x20, 0x20));
    p.drawEllipse(QRectF(3, 4, 12, 12));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0xf4, 0xf4, 0xf4));
    p.drawText(QRectF(20, 0, 56, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("REC GIF"));
}

// ---------------------------------------------------------------- key button

namespace {

// Indexed by key number, as KEYPAD is. The order must match that table, or names and tool tips
// land on the wrong buttons.
const char* const KEY_NAME[KEY_COUNT] = {
    "Power", "F1", "F2", "F3", "F4", "F5", "F6", "Backlight", "Print screen", "Help", "1", "2 ABC", "3 DEF",
    "4 GHI", "5 JKL", "6 MNO", "7 PQRS", "8 TUV", "9 WXYZ", "Smooth", "Up", "Marker", "Left", "Enter",
    "Right", "Esc", "Down", "Start/Stop",
};

// The key's name and the computer keys that press it.
QString key_tool_tip(int key) {
    QString tip = QString::fromLatin1(KEY_NAME[key]);
    const std::string keys = computer_keys(key);
    if (!keys.empty()) tip += QStringLiteral("  (") + QString::fromStdString(keys) + QLatin1Char(')');
    return tip;
}

}  // namespace

KeyButtonWidget::KeyButtonWidget(int key, QWidget* parent) : QWidget(parent), key_(key) {
    const KeypadRecord& r = KEYPAD[key];
    setGeometry(r.left, r.top, r.width, r.height);
    // A click must not take the keyboard focus from the panel view, or typed keys would stop
    // arriving by their usual way.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    setAccessibleName(QString::fromLatin1(KEY_NAME[key]));
    setToolTip(key_tool_tip(key));
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &KeyButtonWidget::repeat);
    flash_.setSingleShot(true);
    // The end of a flash drops the movie's hold alone; a key also held from the keyboard stays
    // down.
    connect(&flash_, &QTimer::timeout, this, [this] { set_held(BY_MOVIE, false); });
}

void KeyButtonWidget::set_zoom(int zoom) {
    const KeypadRecord& r = KEYPAD[key_];
    zoom_ = zoom;
    setGeometry(r.left * zoom, r.top * zoom, r.width * zoom, r.height * zoom);
    update();
}

// held_ is a set of bits, one for each holder, so keyboard and movie can hold the same key
// independently. With both bits set, clearing one leaves the other. A repaint is requested only
// when the set changes, which keeps repeated calls cheap.
void KeyButtonWidget::set_held(Holder by, bool held) {
    const int before = held_;
    held_ = held ? held_ | by : held_ & ~by;
    if (held_ != before) update();
}

// Starting the single-shot timer again restarts it, so flashes that come faster than ms keep the
// button down without a gap.
void KeyButtonWidget::flash(int ms) {
    set_held(BY_MOVIE, true);
    flash_.start(ms);
}

void KeyButtonWidget::set_pictures(const QPixmap& up, const QPixmap& down) {
    up_ = up;
    down_ = down;
    // Marks the pictures as supplied from outside; otherwise paintEvent would replace them with
    // its own at the next change of zoom or pixel ratio.
    drawn_pictures_ = false;
    update();
}

void KeyButtonWidget::paintEvent(QPaintEvent*) {
    const qreal dpr = devicePixelRatioF();
    // Pictures are made on demand for one pixel ratio and zoom and kept until either changes, for
    // example when the window moves to another screen.
    if (drawn_pictures_ && (dpr != pictures_dpr_ || zoom_ != pictures_zoom_)) {
        up_ = key_picture(KEYPAD[key_].up_picture, dpr, zoom_);
        down_ = key_picture(KEYPAD[key_].down_picture, dpr, zoom_);
        pictures_dpr_ = dpr;
        pictures_zoom_ = zoom_;
    }
    QPainter p(this);
    bool pressed = looks_pressed();
    const QPixmap& pm = pressed ? down_ : up_;
    if (pm.isNull())
        p.fillRect(rect(), pressed ? Qt::black : Qt::white);
    else
        p.drawPixmap(0, 0, pm);
}

// Takes the left button only; ignoring the others passes them on to the parent. The timer, the
// grab and the repaint are set up before the signal, because the connected slot runs inside the
// emit and may take a while.
void KeyButtonWidget::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    int count = model_.press();
    // The first repeat comes after 500 ms; from then on repeat() sets the pace.
    timer_.start(500);
    // Holding the mouse makes the release arrive here even if the pointer has left the button. An
    // invisible widget cannot grab the mouse, and the flag keeps grabs and releases paired.
    if (isVisible() && !grabbing_) {
        grabbing_ = true;
        grabMouse();
    }
    update();
    emit key_message(key_, count);
}

// The model gives the repeat count and may change the next interval, which starts out as 100 ms.
// The timer is restarted only when the interval differs: with 100 left as it is, the first tick
// switches from 500 to 100 and later ticks let the timer run on.
void KeyButtonWidget::repeat() {
    int next = 100;
    int count = model_.timer(&next);
    if (timer_.interval() != next) timer_.start(next);
    emit key_message(key_, count);
}

void KeyButtonWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    release();
}

// Common end of a press, reached from the mouse release and from the events that cut a press
// short. It can be called more than once: the grab is given back only if held, and the timer stops
// only if the model reports a release.
void KeyButtonWidget::release() {
    if (grabbing_) {
        // Cleared before releaseMouse, so that an ungrab event arriving during that call does not
        // try to give the mouse back a second time.
        grabbing_ = false;
        releaseMouse();
    }
    if (model_.release()) {  // clears the key-held flag in any case
        timer_.stop();
        update();
    }
}

// After any of these events the normal mouse release may not come, and the key would go on
// repeating. They therefore end the press as a release does, and do nothing if no press is under
// way. The base class still handles the event afterwards.
bool KeyButtonWidget::event(QEvent* e) {
    switch (e->type()) {
        case QEvent::UngrabMouse:  // the capture went to another window
        case QEvent::Hide:
        case QEvent::WindowDeactivate:
            if (model_.press_count != 0 || grabbing_) release();
            break;
        default: break;
    }
    return QWidget::event(e);
}

// ---------------------------------------------------------------- lamps, LCD

LampWidget::LampWidget(int lamp, QWidget* parent) : QWidget(parent), lamp_(lamp) {
    const LampRecord& r = LAMPS[lamp];
    setGeometry(r.left, r.top, r.width, r.height);
    // paintEvent covers the whole widget, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    // Reads the present state, since set_state reports only later changes.
    state_ = lamp_state(lamp);
}

void LampWidget::set_state(int state) {
    if (state == state_) return;  // measuring loops set their lamp again and again
    state_ = state;
    update();
}

void LampWidget::set_zoom(int zoom) {
    const LampRecord& r = LAMPS[lamp_];
    zoom_ = zoom;
    setGeometry(r.left * zoom, r.top * zoom, r.width * zoom, r.height * zoom);
    update();
}

void LampWidget::paintEvent(QPaintEvent*) {
    const LampRecord& r = LAMPS[lamp_];
    QPainter p(this);
    p.scale(zoom_, zoom_);
    const QRect face(0, 0, r.width, r.height);
    p.fillRect(face, QColor(0x10, 0x10, 0x10));  // border
    uint32_t rgb = state_ ? r.on_rgb : r.off_rgb;
    p.fillRect(face.adjusted(1, 1, -1, -1), QColor::fromRgb(QRgb(0xFF000000u | rgb)));
    // A lit lamp gets a lighter line near its top edge as a highlight.
    if (state_) p.fillRect(QRectF(2, 1.5, r.width - 4, 1), QColor::fromRgb(QRgb(0xFF000000u | rgb)).lighter(160));
}

// Shared by the LCD in the panel and the enlarged display. It draws just the exposed part: black
// outside the picture, then the matching piece of the cached enlargement.
void paint_lcd(QWidget* w, const QRect& exposed, LcdImage* images, int zoom, int border) {
    // Rounded to a whole number of at least 1, so that the factor given to scaled() is whole: 1.25
    // gives 1 and 1.5 gives 2.
    const int dpr = std::max(1, int(std::lround(w->devicePixelRatioF())));
    const QRect inner(border, border, LCD_W * zoom, LCD_H * zoom);
    QPainter p(w);
    if (!inner.contains(exposed))
        for (const QRect& r : QRegion(exposed).subtracted(inner)) p.fillRect(r, Qt::black);
    const QRect area = exposed & inner;
    if (area.isEmpty()) return;
    // The enlargement holds device pixels: the copy is 1:1.
    const QRect source((area.x() - border) * dpr, (area.y() - border) * dpr, area.width() * dpr,
                       area.height() * dpr);
    // The source is counted in device pixels from the picture's own corner. With zoom 2, border 2
    // and pixel ratio 2, an exposed x of 12 reads from (12 - 2) * 2 = 20 in the 4x enlargement.
    p.drawImage(area, images->scaled(zoom * dpr), source);
}

LcdWidget::LcdWidget(LcdImage* images, QWidget* parent) : QWidget(parent), images_(images) {
    set_zoom(1);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void LcdWidget::set_zoom(int zoom) {
    zoom_ = zoom;
    // The extra 2 units leave a border one unit wide on each side. At zoom 2 a 320 x 240 picture
    // sits in a 644 x 484 widget with a border of 2 pixels, which is why paintEvent passes zoom_
    // as the border too.
    setGeometry(LCD_WINDOW_X * zoom, LCD_WINDOW_Y * zoom, (LCD_W + 2) * zoom, (LCD_H + 2) * zoom);
    update();
}

void LcdWidget::paintEvent(QPaintEvent* e) { paint_lcd(this, e->rect(), images_, zoom_, zoom_); }

DisplayWindow::DisplayWindow(FrontPanel* owner, LcdImage* images)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      owner_(owner),
      images_(images) {
    setWindowTitle(QStringLiteral("Demo Display"));
    setFixedSize(2 * LCD_W, 2 * LCD_H);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Fixed at 2x without a border, whatever the zoom of the panel. This is why FrontPanel::set_zoom
// keeps the 2x enlargement.
void DisplayWindow::paintEvent(QPaintEvent* e) { paint_lcd(this, e->rect(), images_, 2, 0); }

// Keys typed here work the instrument as well. What the panel does not use goes on to the normal
// Qt handling.
void DisplayWindow::keyPressEvent(QKeyEvent* e) {
    if (!owner_->handle_key_press(*e)) QWidget::keyPressEvent(e);
}

void DisplayWindow::keyReleaseEvent(QKeyEvent* e) {
    // Passed on in every case, because the record of held keys lives in the owner and a press may
    // have started in the other window.
    owner_->handle_key_release(*e);
    QWidget::keyReleaseEvent(e);
}

PanelView::PanelView(QWidget* parent) : QWidget(parent) {
    setFixedSize(PANEL_W, PANEL_H);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The view takes the focus but handles no keys itself, so Qt hands them up to FrontPanel.
    setFocusPolicy(Qt::StrongFocus);
}

void PanelView::set_zoom(int zoom) {
    zoom_ = zoom;
    setFixedSize(PANEL_W * zoom, PANEL_H * zoom);
    update();
}

void PanelView::paintEvent(QPaintEvent* e) {
    // The background is cached in device pixels, as the key pictures are. Only the exposed part is
    // copied, so its rectangle is multiplied by the pixel ratio to find the source.
    const qreal dpr = devicePixelRatioF();
    if (dpr != picture_dpr_ || zoom_ != picture_zoom_) {
        picture_ = panel_picture(dpr, zoom_);
        picture_dpr_ = dpr;
        picture_zoom_ = zoom_;
    }
    QPainter p(this);
    if (picture_.isNull())
        p.fillRect(e->rect(), Qt::black);
    else
        p.drawPixmap(e->rect(), picture_, QRectF(QPointF(e->rect().topLeft()) * dpr, QSizeF(e->rect().size()) * dpr));
}

// ---------------------------------------------------------------- window

FrontPanel::FrontPanel(bool copy_enabled) : copy_enabled_(copy_enabled) {
    setWindowTitle(QString::fromLatin1(WINDOW_TITLE));
    setWindowIcon(window_icon());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    // The view is the parent of every control, so positions are relative to the panel picture.
    // Later children lie above earlier ones, which puts the recording sign, made last, on top.
    view_ = new PanelView(this);
    setCentralWidget(view_);
    lcd_ = new LcdWidget(&images_, view_);
    for (int k = 0; k < KEY_COUNT; ++k) {
        keys_[k] = new KeyButtonWidget(k, view_);
        // Ignored while a movie plays (key_event answers false).
        connect(keys_[k], &KeyButtonWidget::key_message, this, [](int key, int count) { key_event(key, count); });
    }
    for (int i = 0; i < 2; ++i) lamps_[i] = new LampWidget(i, view_);
    recording_sign_ = new RecordingSign(view_);
    recording_sign_->hide();
    build_menu();
    layout()->setSizeConstraint(QLayout::SetFixedSize);  // no resizing

    timer1_.setTimerType(Qt::PreciseTimer);
    timer2_.setTimerType(Qt::PreciseTimer);
    // The delay timer fires once for each start_delay_timer call; the other two run until the
    // window closes.
    delay_.setTimerType(Qt::PreciseTimer);
    delay_.setSingleShot(true);
    connect(&timer1_, &QTimer::timeout, this, [] { host_timer1(); });
    connect(&timer2_, &QTimer::timeout, this, [] { host_timer2(); });
    connect(&delay_, &QTimer::timeout, this, [] { host_delay_expired(); });
    // host_timer1 is called about once a second and host_timer2 about every 50 ms, both from Qt's
    // event dispatch.
    timer1_.start(1000);
    timer2_.start(50);
    view_->setFocus();
}

FrontPanel::~FrontPanel() {
    // Clears the global only while it still points here, so that a platform installed later is not
    // lost.
    if (g_platform == this) g_platform = nullptr;
}

void FrontPanel::build_menu() {
    // Takes a menu or the menu bar as owner. The action is stored at id - CMD_COPY, where action()
    // looks it up, so ids passed here must lie between CMD_COPY and CMD_EXIT.
    auto add = [this](auto* owner, const char* text, int id) {
        QAction* a = owner->addAction(QString::fromLatin1(text));
        a->setMenuRole(QAction::NoRole);  // keep every item where the menu puts it
        connect(a, &QAction::triggered, this, [this, id] { command(id); });
        actions_[id - CMD_COPY] = a;
        return a;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    add(file, "&Display", CMD_DISPLAY);
    screenshot_action_ = file->addAction(QStringLiteral("&Save Screenshot\u2026"));
    screenshot_action_->setMenuRole(QAction::NoRole);
    connect(screenshot_action_, &QAction::triggered, this, [this] { save_screenshot(); });
    gif_action_ = file->addAction(QStringLiteral("Record &GIF\u2026"));
    gif_action_->setMenuRole(QAction::NoRole);
    gif_action_->setCheckable(true);
    // Connected to triggered and not to toggled, so setting the check mark from code does not
    // start or stop a recording.
    connect(gif_action_, &QAction::triggered, this, [this] { toggle_gif(); });
    QMenu* movie = file->addMenu(QStringLiteral("&Movie"));
    add(movie, "&Play", CMD_MOVIE_PLAY)->setCheckable(true);
    add(movie, "&Record", CMD_MOVIE_RECORD)->setCheckable(true);
    add(movie, "&Delete", CMD_MOVIE_DELETE);
    // Which file the commands work on: the movie of the current folder.
    movie->setToolTipsVisible(true);
    // The path is read each time the menu opens, because the current folder can change while the
    // program runs.
    connect(movie, &QMenu::aboutToShow, this, [movie] {
        const QString path = QString::fromStdString(movie_full_path());
        for (QAction* a : movie->actions()) a->setToolTip(path);
    });
    demo_results_action_ = file->addAction(QStringLiteral("Load Demo &Results at Power-On"));
    demo_results_action_->setMenuRole(QAction::NoRole);
    demo_results_action_->setCheckable(true);
    // Set before toggled is connected, so restoring the setting does not write it back. The value
    // therefore has to be handed over separately on the next statement.
    demo_results_action_->setChecked(QSettings().value(QString::fromLatin1(DEMO_RESULTS_SETTING), false).toBool());
    set_demo_results_at_power_on(demo_results_action_->isChecked());
    connect(demo_results_action_, &QAction::toggled, this, [](bool on) {
        QSettings().setValue(QString::fromLatin1(DEMO_RESULTS_SETTING), on);
        set_demo_results_at_power_on(on);
    });
    add(file, "E&xit", CMD_EXIT);

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    // The group is exclusive: checking one zoom unchecks the others.
    auto* zooms = new QActionGroup(this);
    for (int z = 1; z <= MAX_ZOOM; ++z) {
        QAction* a = view->addAction(QStringLiteral("Zoom &%1x").arg(z));
        a->setCheckable(true);
        a->setChecked(z == 1);
        a->setActionGroup(zooms);
        connect(a, &QAction::triggered, this, [this, z] { set_zoom(z); });
        zoom_actions_[z - 1] = a;
    }
    zoom_actions_[0]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    view->addSeparator();
    zoom_in_ = view->addAction(QStringLiteral("Zoom &In"));
    // Several combinations, because on many keyboards plus is the shifted equals key and Qt may
    // report it either way.
    zoom_in_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal),
                            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Equal)});
    connect(zoom_in_, &QAction::triggered, this, [this] { set_zoom(zoom_ + 1); });
    zoom_out_ = view->addAction(QStringLiteral("Zoom &Out"));
    zoom_out_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Minus)});
    connect(zoom_out_, &QAction::triggered, this, [this] { set_zoom(zoom_ - 1); });
    for (QAction* a : view->actions()) {
        a->setMenuRole(QAction::NoRole);
        a->setShortcutContext(Qt::ApplicationShortcut);  // the enlarged display too
    }
    // The panel starts at 1x, so there is nothing smaller to go to.
    zoom_out_->setEnabled(false);

    // Stands directly in the menu bar as a command, and is present only if the constructor was
    // told to enable it.
    if (copy_enabled_) add(menuBar(), "&Copy", CMD_COPY);
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    keyboard_action_ = help->addAction(QStringLiteral("&Keyboard"));
    keyboard_action_->setMenuRole(QAction::NoRole);
    connect(keyboard_action_, &QAction::triggered, this, [this] { show_keyboard_help(); });
    add(help, "&About", CMD_ABOUT);
}

// Out-of-range values are clamped, so zooming in at the maximum changes nothing and returns early.
// The order matters: the old enlargement is dropped while zoom_ still names it, the children are
// resized next, and the window position is corrected once the new size is known.
void FrontPanel::set_zoom(int zoom) {
    zoom = std::clamp(zoom, 1, MAX_ZOOM);
    if (zoom == zoom_) return;
    // Must be rounded as in paint_lcd, since zoom * dpr is the key under which the enlargement was
    // made.
    const int dpr = std::max(1, int(std::lround(devicePixelRatioF())));
    if (zoom_ != 2) images_.release(zoom_ * dpr);  // 2x stays for the enlarged display
    zoom_ = zoom;
    view_->set_zoom(zoom);
    lcd_->set_zoom(zoom);
    for (KeyButtonWidget* k : keys_) k->set_zoom(zoom);
    for (LampWidget* l : lamps_) l->set_zoom(zoom);
    recording_sign_->set_zoom(zoom);
    // Zoom In and Zoom Out arrive here without touching the numbered items, so the matching one is
    // checked by hand. This does not emit triggered and so does not call back.
    zoom_actions_[zoom - 1]->setChecked(true);
    zoom_in_->setEnabled(zoom < MAX_ZOOM);
    zoom_out_->setEnabled(zoom > 1);
    // Applies the new fixed size at once; otherwise frameGeometry below would still give the old
    // one.
    layout()->activate();
    // Keep the window on the screen as far as it fits, its top-left corner first.
    if (QScreen* s = screen()) {
        const QRect avail = s->availableGeometry();
        QRect f = frameGeometry();
        // Right and bottom are corrected first, so that left and top win if both cannot fit. On a
        // screen from 0 to 1279, a frame 1400 wide at 100 ends at 1499; moving its right edge to
        // 1279 puts the left at -120, and the next step brings it to 0.
        f.moveRight(std::min(f.right(), avail.right()));
        f.moveBottom(std::min(f.bottom(), avail.bottom()));
        f.moveLeft(std::max(f.left(), avail.left()));
        f.moveTop(std::max(f.top(), avail.top()));
        if (f.topLeft() != frameGeometry().topLeft()) move(f.topLeft());
    }
}

QAction* FrontPanel::action(int id) const {
    // Ids outside the table give null, so callers must test the result.
    if (id < CMD_COPY || id > CMD_EXIT) return nullptr;
    return actions_[id - CMD_COPY];
}

void FrontPanel::place_centred() {
    // Style and layout are settled first, because centring needs the final size.
    ensurePolished();
    layout()->activate();
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s) return;
    move(centred_origin(s->availableGeometry(), frameGeometry().size()));
}

// All menu items with an id pass through here. Three concern the window itself; the rest go to the
// host's menu_command.
void FrontPanel::command(int id) {
    switch (id) {
        case CMD_DISPLAY: toggle_display(); break;
        case CMD_ABOUT: about(); break;
        case CMD_EXIT: close(); break;
        default: menu_command(id); break;
    }
    sync_movie_checks();  // a checkable item toggles itself; the movie state decides
}

// Gives null while the window is hidden as well as before it exists. Hiding does not destroy it,
// so code that needs the object itself uses display_.
DisplayWindow* FrontPanel::display_window() const {
    return display_ && display_->isVisible() ? display_ : nullptr;
}

void FrontPanel::toggle_display() {
    if (display_window()) {
        display_->hide();
        return;
    }
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    QPoint origin = s ? s->availableGeometry().topLeft() : QPoint(0, 0);
    // The enlarged display takes the screen's corner, and the panel moves 220 pixels right and 180
    // down from there, so that part of each can be reached.
    move(origin + QPoint(220, 180));
    if (!display_) display_ = new DisplayWindow(this, &images_);
    display_->move(origin);
    display_->show();
}

void FrontPanel::about() {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("About"), QString::fromLatin1(ABOUT_TEXT), QMessageBox::Ok,
                    this);
    // Keeps Qt from guessing that the text is rich text and interpreting characters in it as
    // markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// The keyboard table, beside the panel: keys can be typed while it is open.
void FrontPanel::show_keyboard_help() {
    // Built on first use and then kept; later calls only show and raise it, where the user left
    // it.
    if (!keyboard_help_) {
        keyboard_help_ = new QDialog(this);
        keyboard_help_->setWindowTitle(QStringLiteral("Keyboard"));
        auto* layout = new QVBoxLayout(keyboard_help_);
        auto* note = new QLabel(QStringLiteral("Each key of the instrument answers to a mouse click and to these "
                                               "computer keys.\nCombinations with Ctrl or Alt press no instrument key."),
                                keyboard_help_);
        layout->addWidget(note);
        const std::vector<KeyboardRow> rows = keyboard_table();
        auto* table = new QTableWidget(int(rows.size()), 2, keyboard_help_);
        table->setHorizontalHeaderLabels({QStringLiteral("Instrument key"), QStringLiteral("Computer keys")});
        table->verticalHeader()->hide();
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setSelectionMode(QAbstractItemView::NoSelection);
        table->setFocusPolicy(Qt::NoFocus);
        for (int i = 0; i < int(rows.size()); ++i) {
            table->setItem(i, 0, new QTableWidgetItem(QString::fromStdString(rows[size_t(i)].instrument)));
            table->setItem(i, 1, new QTableWidgetItem(QString::fromStdString(rows[size_t(i)].computer)));
        }
        table->resizeColumnsToContents();
        table->resizeRowsToContents();
        table->horizontalHeader()->setStretchLastSection(true);
        // Adds up header, frame and rows after they have been sized to their contents, so the
        // whole table shows without scrolling.
        int h = table->horizontalHeader()->height() + 2 * table->frameWidth();
        for (int i = 0; i < table->rowCount(); ++i) h += table->rowHeight(i);
        table->setMinimumHeight(h);
        table->setMinimumWidth(table->horizontalHeader()->length() + 2 * table->frameWidth() + 24);
        layout->addWidget(table);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, keyboard_help_);
        // The Close button emits rejected. Hiding instead of deleting lets the next call reuse the
        // dialog.
        connect(buttons, &QDialogButtonBox::rejected, keyboard_help_, &QDialog::hide);
        layout->addWidget(buttons);
        // Beside the panel where the screen has room, so that both stay in view.
        keyboard_help_->adjustSize();
        if (QScreen* scr = screen()) {
            const QRect avail = scr->availableGeometry(), f = frameGeometry();
            const QSize size = keyboard_help_->frameGeometry().size();
            // The right side is tried first, then the left, with a gap of 8 pixels. If neither has
            // room, the window system chooses the place. The top is kept from going above the
            // usable screen area.
            if (f.right() + 8 + size.width() <= avail.right())
                keyboard_help_->move(f.right() + 8, std::max(avail.top(), f.top()));
            else if (f.left() - 8 - size.width() >= avail.left())
                keyboard_help_->move(f.left() - 8 - size.width(), std::max(avail.top(), f.top()));
        }
    }
    // Shown without taking the focus: the keys it lists keep going to the panel.
    keyboard_help_->setAttribute(Qt::WA_ShowWithoutActivating);
    keyboard_help_->show();
    keyboard_help_->raise();
}

// Shared by screenshots and GIFs. Returns false if the user cancels or refuses to overwrite, and
// then leaves *path, *scale and the remembered folder and size as they were.
bool FrontPanel::choose_picture_file(const QString& title, const QString& kind, const QString& type, QString* path,
                                     int* scale) {
    const QString one = QStringLiteral("%1, 320 x 240 (*.%2)").arg(type, kind);
    const QString two = QStringLiteral("%1, 640 x 480 (*.%2)").arg(type, kind);
    QSettings settings;
    // Each kind remembers its own size, under "png/scale" or "gif/scale".
    const QString scale_key = kind + QStringLiteral("/scale");
    if (picture_dir_.isEmpty()) picture_dir_ = pictures_folder();
    QFileDialog dialog(this, title, QDir(picture_dir_).filePath(dated_file_name(QDateTime::currentDateTime(), kind)));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({one, two});
    // A stored 2 preselects the double size; any other value, or none, gives the single size.
    dialog.selectNameFilter(settings.value(scale_key, 1).toInt() == 2 ? two : one);
    dialog.setDefaultSuffix(kind);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    QString chosen = dialog.selectedFiles().constFirst();
    // Typing "shot.txt" for a PNG gives "shot.txt.png", a file the dialog has not asked about,
    // hence the separate question below.
    const QString named = with_suffix(chosen, kind);
    // The dialog asked about the name as typed; a name it did not see is asked about here.
    if (named != chosen && QFileInfo::exists(named) &&
        QMessageBox::question(this, title, QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(named),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return false;
    *path = named;
    *scale = dialog.selectedNameFilter() == two ? 2 : 1;
    settings.setValue(scale_key, *scale);
    picture_dir_ = QFileInfo(named).absolutePath();
    return true;
}

// PNG of the display at 1x or 2x, chosen by the file type of the dialog.
void FrontPanel::save_screenshot() {
    QString path;
    int scale = 1;
    if (!choose_picture_file(QStringLiteral("Save Screenshot"), QStringLiteral("png"), QStringLiteral("PNG image"),
                             &path, &scale))
        return;
    // The display is read at this point, after the dialog has closed, so the picture shows what is
    // on it now and not when the menu was chosen.
    if (!save_display_png(path, scale))
        QMessageBox::warning(this, QStringLiteral("Save Screenshot"),
                             QStringLiteral("The screenshot could not be written to %1.").arg(path));
}

// Records the display as an animated GIF from now until chosen again.
void FrontPanel::toggle_gif() {
    if (gif_) {
        finish_gif();
        return;
    }
    QString path;
    int scale = 1;
    if (choose_picture_file(QStringLiteral("Record GIF"), QStringLiteral("gif"), QStringLiteral("GIF animation"),
                            &path, &scale)) {
        // Kept in a local until open succeeds, because a non-null gif_ means elsewhere that frames
        // can be added.
        auto gif = std::make_unique<GifRecorder>();
        std::string why;
        if (!gif->open(path.toStdString(), scale, &why)) {
            QMessageBox::warning(this, QStringLiteral("Record GIF"),
                                 QStringLiteral("The animation cannot be written: %1").arg(QString::fromStdString(why)));
        } else {
            gif_ = std::move(gif);
            gif_path_ = path;
            // The clock starts with the first frame, which gets time 0; later frames carry the
            // milliseconds since then. The first one is added here because repaint_display adds a
            // frame only when something changes.
            gif_clock_.start();
            const QImage& img = images_.image();
            const auto* px = reinterpret_cast<const uint32_t*>(img.constBits());
            gif_->frame(std::vector<uint32_t>(px, px + size_t(LCD_W) * LCD_H), 0);
        }
    }
    // Also reached after a cancelled dialog or a failed open. The click has already ticked the
    // item, so the mark is set again from what really happened.
    gif_action_->setChecked(gif_ != nullptr);
    recording_sign_->setVisible(gif_ != nullptr);
    setWindowTitle(QString::fromLatin1(WINDOW_TITLE) + (gif_ ? QStringLiteral(" \u2013 recording GIF") : QString()));
}

// Ends the recording at the present clock time and puts sign, title and check mark back. With no
// recording it returns true, so closeEvent can call it without testing.
bool FrontPanel::finish_gif() {
    if (!gif_) return true;
    std::string why;
    const bool ok = gif_->finish(uint64_t(gif_clock_.elapsed()), &why);
    // Dropped before the warning below, whose box runs its own event loop; from here on
    // repaint_display adds no more frames. While the window is closing, the warning is left out.
    gif_.reset();
    gif_action_->setChecked(false);
    recording_sign_->hide();
    setWindowTitle(QString::fromLatin1(WINDOW_TITLE));
    if (!ok && !closed_)
        QMessageBox::warning(this, QStringLiteral("Record GIF"),
                             QStringLiteral("The animation could not be written: %1").arg(QString::fromStdString(why)));
    return ok;
}

void FrontPanel::sync_movie_checks() {
    // Both marks follow the movie state, so at most one of Play and Record is checked.
    movie_checks_changed(movie_state() == MOVIE_PLAYING, movie_state() == MOVIE_RECORDING);
}

// Tries a computer key as a virtual key first and then by the characters it produces. Returns
// false if no instrument key accepted it, so the caller can pass the event on; nothing is then
// marked as held.
bool FrontPanel::handle_key_press(const QKeyEvent& e) {
    // Combinations belong to the menus and the window system.
    if (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    // Qt may merge repeats into one event, and count carries their number. At least one press is
    // reported.
    const int count = std::max(1, e.count());
    int pressed = -1;
    int k = find_vkey(virtual_key(e));
    if (k >= 0 && key_event(k, count)) pressed = k;
    // The characters the key produces, as a translated key-down would.
    for (QChar ch : e.text()) {
        char16_t c = ch.unicode();
        // Printable ASCII only. Control characters, such as the 13 that Enter produces, have
        // already had their chance as virtual keys.
        if (c < 32 || c > 126) continue;
        k = find_char(c);
        if (k >= 0 && key_event(k, count)) pressed = k;
    }
    if (pressed < 0) return false;
    // Shown pressed until this physical key is released.
    keyboard_held_[physical_key(e)] = pressed;
    keys_[pressed]->set_held(KeyButtonWidget::BY_KEYBOARD, true);
    return true;
}

void FrontPanel::handle_key_release(const QKeyEvent& e) {
    if (e.isAutoRepeat()) return;  // a held key's repeats keep the flag and the look
    // Sent for every real release, including computer keys that press nothing on the instrument.
    key_up_event();
    // Looked up by physical key, so the press is found even if Shift changed meanwhile. A release
    // whose press was not recorded ends here.
    auto it = keyboard_held_.find(physical_key(e));
    if (it == keyboard_held_.end()) return;
    const int k = it->second;
    keyboard_held_.erase(it);
    // Two computer keys can press the same instrument key; it comes up when the last of them is
    // released.
    for (const auto& [key, held] : keyboard_held_)
        if (held == k) return;  // another computer key still holds it
    keys_[k]->set_held(KeyButtonWidget::BY_KEYBOARD, false);
}

// Drops the keyboard's hold on all buttons at once. Holds by a movie are separate bits and stay.
void FrontPanel::release_keyboard_keys() {
    for (const auto& [key, held] : keyboard_held_) keys_[held]->set_held(KeyButtonWidget::BY_KEYBOARD, false);
    keyboard_held_.clear();
}

void FrontPanel::changeEvent(QEvent* e) {
    // Releases that go to another window never come here.
    if (e->type() == QEvent::ActivationChange && !isActiveWindow() &&
        !(display_window() && display_->isActiveWindow()))
        release_keyboard_keys();
    // Moving between the panel and the enlarged display keeps held keys down, since both report
    // their releases to this window.
    QMainWindow::changeEvent(e);
}

void FrontPanel::keyPressEvent(QKeyEvent* e) {
    if (handle_key_press(*e))
        e->accept();
    else
        QMainWindow::keyPressEvent(e);
}

void FrontPanel::keyReleaseEvent(QKeyEvent* e) {
    handle_key_release(*e);
    QMainWindow::keyReleaseEvent(e);
}

void FrontPanel::closeEvent(QCloseEvent* e) {
    // Set first: finish_gif then shows no warning, and the next check in wait_and_dispatch ends
    // the firmware.
    closed_ = true;
    finish_gif();  // what was recorded so far is kept
    // Stopped so that no timer calls into the host after closing.
    timer2_.stop();
    timer1_.stop();
    delay_.stop();
    if (display_) display_->hide();
    e->accept();
}

// ---------------------------------------------------------------- platform

void FrontPanel::wait_and_dispatch() {
    // Tested before and after the events. The window may have been closed in the event loop of a
    // dialog, or by an event handled below. The exception carries control out of the firmware from
    // wherever it is waiting.
    if (closed_) throw HostShutdown{};
    // While the power key unwinds the firmware the pump drops what was
    // drawn without a repaint: the next one compares every pixel.
    const int ps = power_state();
    // In any other power state the cached picture is marked stale, and it stays so until the power
    // is steady. The first pass after that repaints it.
    if (ps != POWER_OFF && ps != POWER_RUNNING)
        images_.invalidate();
    else if (images_.invalid())
        repaint_display();
    // Objects Qt scheduled for deletion: there is no outer event loop to do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Sleeps until something happens, so waiting costs no processor time. The 50 ms timer makes
    // sure it returns regularly even without input.
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if (closed_) throw HostShutdown{};
}

bool FrontPanel::start_delay_timer(int ms) {
    // A negative time counts as 0, which fires at the next pass of the event loop. Starting again
    // replaces a delay still running, so there is one at a time.
    delay_.start(std::max(0, ms));
    return true;
}

void FrontPanel::stop_delay_timer() { delay_.stop(); }

// Brings the shared picture up to date and gets the changed rectangle, which limits what the
// widgets have to redraw. An empty result ends here: no statistics, no GIF frame, no repaint.
void FrontPanel::repaint_display() {
    const QRect changed = images_.update();
    if (changed.isNull()) return;  // drawn again as it was
    stats_.updates++;
    stats_.pixels += uint64_t(changed.width()) * uint64_t(changed.height());
    if (gif_) {
        const auto* px = reinterpret_cast<const uint32_t*>(images_.image().constBits());
        // A frame is the full picture, not just the changed part, copied into a vector of its own
        // and stamped with the time since recording began.
        gif_->frame(std::vector<uint32_t>(px, px + size_t(LCD_W) * LCD_H), uint64_t(gif_clock_.elapsed()));
    }
    lcd_->changed(changed);
    // A hidden display needs no notice: it paints from the same images and is drawn in full when
    // shown.
    if (display_window()) display_->changed(changed);
}

void FrontPanel::lamp_changed(int lamp, int state) {
    // Other lamp numbers are ignored, which keeps the index within the array.
    if (lamp == 0 || lamp == 1) lamps_[lamp]->set_state(state);
}

void FrontPanel::copy_display_to_clipboard() {
    // The LCD window as shown, border included, at the zoom of the panel.
    const int z = zoom_;
    // One unit of border on each side, as in the LCD widget: at zoom 2, 320 x 240 becomes 644 x
    // 484.
    QImage img((LCD_W + 2) * z, (LCD_H + 2) * z, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    p.drawImage(QPoint(z, z), display_image().scaled(LCD_W * z, LCD_H * z, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    // The painter must be finished before the image it draws on is handed over.
    p.end();
    if (QClipboard* cb = QGuiApplication::clipboard()) cb->setImage(img);
}

// Blocks the caller until the box is closed, while Qt goes on delivering events, timers included.
// Kinds other than Stop and Warning show the information icon.
void FrontPanel::message_box(const char* text, const char* caption, Box kind) {
    QMessageBox::Icon icon = kind == Box::Stop      ? QMessageBox::Critical
                             : kind == Box::Warning ? QMessageBox::Warning
                                                    : QMessageBox::Information;
    QMessageBox box(icon, QString::fromUtf8(caption), QString::fromUtf8(text), QMessageBox::Ok, this);
    box.exec();
}

bool FrontPanel::ask_yes_no(const char* text, const char* caption) {
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(caption), QString::fromUtf8(text),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::No);  // the questions delete a file
    // Escape or closing the box counts as No, so only a deliberate Yes returns true.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void FrontPanel::movie_pushed(int32_t value) {
    // Values from 100 up name the same keys as those from 0: 20 and 120 both flash key 20, "Up".
    // Numbers outside the key table are ignored.
    const int k = value >= 100 ? value - 100 : value;
    // Long enough to be seen; a held arrow's repeats (every 100 ms) keep it down.
    if (k >= 0 && k < KEY_COUNT) keys_[k]->flash(150);
}

void FrontPanel::movie_checks_changed(bool playing, bool recording) {
    // Setting the mark from code does not emit triggered, so the movie command is not run again.
    if (QAction* a = action(CMD_MOVIE_PLAY)) a->setChecked(playing);
    if (QAction* a = action(CMD_MOVIE_RECORD)) a->setChecked(recording);
}

LocalTime FrontPanel::local_time() {
    // Read once, so that date and time belong to the same moment even around midnight.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    // The instrument's clock runs from 2000 to 2099.
    if (d.year() < 2000) return {2000, 1, 1, 0, 0, 0};
    if (d.year() > 2099) return {2099, 12, 31, 23, 59, 59};
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
}

// Gives the language alone, without a country: "de" for a German system. The text lives in a
// member buffer, so the pointer is good while the panel exists and the next call overwrites it.
// snprintf cuts a longer code to fit and terminates it.
const char* FrontPanel::user_locale() {
    const QByteArray code = QLocale::languageToCode(QLocale::system().language()).toLatin1();
    std::snprintf(locale_, sizeof locale_, "%s", code.constData());
    return locale_;
}

}  // namespace vx
