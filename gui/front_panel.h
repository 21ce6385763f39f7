// The front panel window on Qt 6 Widgets: the panel picture, the LCD window,
// 28 key buttons, two lamps, the menu bar and the enlarged display. It is the
// window-system platform of the host core; the firmware runs on the GUI
// thread and reaches the window only through the pump.
#pragma once
#include <QElapsedTimer>
#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <map>
#include <memory>

#include "host/panel.h"
#include "host/platform.h"
#include "lcd_image.h"
#include "media/gif.h"

class QAction;
class QDateTime;
class QDialog;
class QKeyEvent;

namespace vx {

// The copy-enabled flag: the command line (after Qt's own options) is
// exactly "-d".
bool copy_enabled_by(int argc, const char* const* argv);

// Top-left corner of a window centred on the desktop, never above or left
// of the desktop's origin.
QPoint centred_origin(const QRect& desktop, const QSize& window);

// Win32 virtual-key code of a Qt key event; 0 when the key has none.
int virtual_key(const QKeyEvent& event);
// The physical key of a key event: what its release names too.
int physical_key(const QKeyEvent& event);

// The display as shown: the mirror while the shown page is 0, else black.
QImage display_image();

// Writes the display as shown to a PNG file, each pixel scale x scale
// (1 or 2); false when the file cannot be written.
bool save_display_png(const QString& path, int scale);

// Where pictures of the display are first offered to go: the user's
// Pictures folder, else the home folder.
QString pictures_folder();
// "vornax-2027-01-03-201502.png": the program and the time, for suffix.
QString dated_file_name(const QDateTime& when, const QString& suffix);
// The path with ".suffix" added unless it already ends so (in any case).
QString with_suffix(const QString& path, const QString& suffix);

// The red sign on the banner strip while the display is being recorded.
class RecordingSign final : public QWidget {
public:
    explicit RecordingSign(QWidget* parent);
    void set_zoom(int zoom);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int zoom_ = 1;
};

// One key of the keypad. A press sends count 1, then the button timer sends
// 2 after 500 ms and the next count every 100 ms until the release.
class KeyButtonWidget final : public QWidget {
    Q_OBJECT
public:
    KeyButtonWidget(int key, QWidget* parent);
    int key() const { return key_; }
    int press_count() const { return model_.press_count; }
    bool grabs_mouse() const { return grabbing_; }
    void set_zoom(int zoom);
    // Shown pressed by something other than the mouse: a held keyboard key
    // or a key pushed by the movie player (for `ms` milliseconds).
    enum Holder { BY_KEYBOARD = 1, BY_MOVIE = 2 };
    void set_held(Holder by, bool held);
    void flash(int ms);
    bool looks_pressed() const { return model_.press_count != 0 || held_ != 0; }
    // Replaces the drawn pictures; a null picture draws a white (up) or
    // black (pressed) key.
    void set_pictures(const QPixmap& up, const QPixmap& down);

signals:
    void key_message(int key, int count);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    bool event(QEvent* e) override;

private:
    void repeat();
    void release();

    int key_;
    KeyButton model_;
    QTimer timer_, flash_;
    QPixmap up_, down_;
    bool drawn_pictures_ = true;  // pictures come from the panel art, redrawn per pixel ratio and zoom
    qreal pictures_dpr_ = 0;
    int zoom_ = 1, pictures_zoom_ = 0;
    int held_ = 0;  // Holder bits
    bool grabbing_ = false;
};

class LampWidget final : public QWidget {
public:
    LampWidget(int lamp, QWidget* parent);
    void set_state(int state);
    void set_zoom(int zoom);
    int state() const { return state_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int lamp_;
    int state_ = 0;
    int zoom_ = 1;
};

// Paints LCD pixels from the images, each pixel `zoom` x `zoom` (times
// the device pixel ratio), inside a border `border` pixels wide.
void paint_lcd(QWidget* w, const QRect& exposed, LcdImage* images, int zoom, int border);

// The LCD window: 320 x 240 inside a one-pixel border, both times the zoom.
class LcdWidget final : public QWidget {
public:
    LcdWidget(LcdImage* images, QWidget* parent);
    void set_zoom(int zoom);
    int zoom() const { return zoom_; }
    // Repaints the LCD pixels of rectangle r.
    void changed(const QRect& r) { update(scaled_rect(r, zoom_, QPoint(zoom_, zoom_))); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    LcdImage* images_;
    int zoom_ = 1;
};

class FrontPanel;

// The enlarged display: each LCD pixel drawn 2 x 2.
class DisplayWindow final : public QWidget {
public:
    DisplayWindow(FrontPanel* owner, LcdImage* images);
    void changed(const QRect& r) { update(scaled_rect(r, 2)); }

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    FrontPanel* owner_;
    LcdImage* images_;
};

class PanelView final : public QWidget {
public:
    explicit PanelView(QWidget* parent);
    void set_zoom(int zoom);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPixmap picture_;
    qreal picture_dpr_ = 0;
    int zoom_ = 1, picture_zoom_ = 0;
};

class FrontPanel final : public QMainWindow, public Platform {
    Q_OBJECT
public:
    explicit FrontPanel(bool copy_enabled);
    ~FrontPanel() override;

    // Places the window centred on the desktop, never above or left of it.
    void place_centred();

    // Menu commands by id (the actions call this).
    void command(int id);
    QAction* action(int id) const;  // nullptr when the menu has no such command
    QAction* keyboard_action() const { return keyboard_action_; }
    QAction* screenshot_action() const { return screenshot_action_; }
    QAction* gif_action() const { return gif_action_; }
    bool recording_gif() const { return gif_ != nullptr; }
    RecordingSign* recording_sign() const { return recording_sign_; }
    // File > Load Demo Results at Power-On: checked, the power-on fills an
    // empty STORED RESULTS with the demo results; remembered across runs.
    QAction* demo_results_action() const { return demo_results_action_; }
    static constexpr const char* DEMO_RESULTS_SETTING = "demo_results_at_power_on";

    // The whole panel at 1x, 2x or 3x; the window opens at 1x.
    static constexpr int MAX_ZOOM = 3;
    void set_zoom(int zoom);
    int zoom() const { return zoom_; }
    QAction* zoom_action(int zoom) const { return zoom >= 1 && zoom <= MAX_ZOOM ? zoom_actions_[zoom - 1] : nullptr; }
    QAction* zoom_in_action() const { return zoom_in_; }
    QAction* zoom_out_action() const { return zoom_out_; }
    QDialog* keyboard_help() const { return keyboard_help_; }  // nullptr until first shown

    KeyButtonWidget* key_button(int key) const { return keys_[key]; }
    LampWidget* lamp(int i) const { return lamps_[i]; }
    LcdWidget* lcd() const { return lcd_; }
    DisplayWindow* display_window() const;  // nullptr while closed
    bool closed() const { return closed_; }

    // Display updates handed to the window, and the LCD pixels they covered.
    struct RepaintStats {
        uint64_t updates = 0, pixels = 0;
    };
    RepaintStats repaint_stats() const { return stats_; }

    // Keyboard input of the panel (also forwarded from the enlarged display).
    bool handle_key_press(const QKeyEvent& e);
    void handle_key_release(const QKeyEvent& e);

    // Platform.
    void wait_and_dispatch() override;
    bool start_delay_timer(int ms) override;
    void stop_delay_timer() override;
    void repaint_display() override;
    void lamp_changed(int lamp, int state) override;
    void copy_display_to_clipboard() override;
    void message_box(const char* text, const char* caption, Box kind) override;
    bool ask_yes_no(const char* text, const char* caption) override;
    void movie_checks_changed(bool playing, bool recording) override;
    void movie_pushed(int32_t value) override;
    LocalTime local_time() override;
    const char* user_locale() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void build_menu();
    void toggle_display();
    void about();
    void show_keyboard_help();
    void save_screenshot();
    void toggle_gif();
    bool finish_gif();
    // The save dialog of the display's pictures: `kind` "png" or "gif", the
    // scales as file types; false when cancelled.
    bool choose_picture_file(const QString& title, const QString& kind, const QString& type, QString* path,
                             int* scale);
    void sync_movie_checks();

    bool copy_enabled_;
    QAction* demo_results_action_ = nullptr;
    bool closed_ = false;
    PanelView* view_;
    LcdWidget* lcd_;
    KeyButtonWidget* keys_[KEY_COUNT];
    LampWidget* lamps_[2];
    LcdImage images_;
    DisplayWindow* display_ = nullptr;  // hidden while closed
    QAction* actions_[10] = {};         // by command id - 90
    QAction* keyboard_action_ = nullptr;
    QAction* zoom_actions_[MAX_ZOOM] = {};
    QAction* zoom_in_ = nullptr;
    QAction* zoom_out_ = nullptr;
    int zoom_ = 1;
    std::map<int, int> keyboard_held_;  // physical key -> host key shown pressed
    void release_keyboard_keys();
    QDialog* keyboard_help_ = nullptr;
    QTimer timer1_, timer2_, delay_;
    char locale_[16] = "en";
    QString picture_dir_;  // the folder of the last saved picture
    QAction* screenshot_action_ = nullptr;
    QAction* gif_action_ = nullptr;
    RecordingSign* recording_sign_ = nullptr;
    std::unique_ptr<GifRecorder> gif_;
    QString gif_path_;
    QElapsedTimer gif_clock_;
    RepaintStats stats_;
};

}  // namespace vx
