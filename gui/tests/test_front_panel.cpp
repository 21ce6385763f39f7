// The Qt front panel driven with QTest on the offscreen platform: the
// firmware's power cycle does not run, the host core sees what the window
// pushes into the key ring.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QImageReader>
#include <QRegularExpression>
#include <QSettings>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QSettings>
#include <QTest>
#include <QTableWidget>
#include <map>
#include <memory>
#include <vector>

#include "front_panel.h"
#include "host/hw.h"
#include "host/keyring.h"
#include "host/lcd.h"
#include "host/movie.h"
#include "host/pump.h"
#include "keyboard.h"
#include "menu/power.h"
#include "results/memory.h"

using namespace vx;

namespace {

// One value seen entering the key ring and when it came. The tests compare the values for what was
// pressed and the times for how fast a held key repeats.
struct Push {
    int32_t value;
    qint64 ms;  // since the observer was armed
};

// What the push observer gathers for one test. observe() writes here through the context pointer,
// arm() empties the list and starts the clock, and the tests read the result. The clock has to be
// started before the first push, as an unstarted QElapsedTimer has no defined elapsed time.
struct Pushes {
    std::vector<Push> list;
    QElapsedTimer clock;
    // Drops the times, so that a single comparison checks the values, their order and their number
    // at once; an unexpected extra push fails it too.
    std::vector<int32_t> values() const {
        std::vector<int32_t> v;
        for (const Push& p : list) v.push_back(p.value);
        return v;
    }
};

// Has the plain function shape the key ring calls, so the fixture's state arrives as an untyped
// pointer. The cast holds as long as set_push_observer() is given a Pushes object together with
// this function, as init() does.
void observe(int32_t value, void* context) {
    auto* pushes = static_cast<Pushes*>(context);
    pushes->list.push_back({value, pushes->clock.elapsed()});
}

// Filled by answer_next_box() through a pointer, so it must outlive the answer. The flag tells a
// box that never came from one whose text was empty.
struct BoxSeen {
    QString text, caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    bool seen = false;
};

// Answers the next message box with the given button and notes what it showed.
void answer_next_box(BoxSeen* seen, QMessageBox::StandardButton answer) {
    // The menu action that shows the box does not return until the box is answered, so the answer
    // is armed beforehand: this timer fires inside the box's own event loop. It has no parent and
    // removes itself after its one answer.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, seen, answer] {
        // The cast gives null when there is no modal widget and also when it is another kind of
        // dialog; both mean trying again at the next tick, 10 ms later.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        // What the box shows is noted before the click, because the click closes it.
        seen->seen = true;
        seen->text = box->text();
        seen->caption = box->windowTitle();
        seen->icon = box->icon();
        seen->buttons = box->standardButtons();
        box->button(answer)->click();
        // One armed answer serves one box. The timer is deleted later and not here, since this
        // function is running from its signal and belongs to the connection that would be
        // destroyed with it.
        poll->stop();
        poll->deleteLater();
    });
    poll->start(10);
}

// What a file dialog proposed before the test changed anything in it. The file is kept without its
// folder and the filter is the one chosen by default.
struct FileDialogSeen {
    QString directory, file, filter;
    bool seen = false;
};

// Answers the next file dialog: notes what it proposed, then picks file type
// `type` (1 or 2; 0 keeps the proposed one) and saves under `name`.
void answer_next_file_dialog(FileDialogSeen* seen, const QString& name, int type) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, seen, name, type] {
        // Works on the dialog as a Qt widget, found in the same way as a message box in
        // answer_next_box().
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        seen->seen = true;
        seen->directory = d->directory().absolutePath();
        // value(0) gives an empty string for an empty list where an index would assert, so a
        // dialog that proposes no name shows up as an empty file name in the test.
        seen->file = QFileInfo(d->selectedFiles().value(0)).fileName();
        seen->filter = d->selectedNameFilter();
        // File types count from 1 for the caller and from 0 in the list: type 2 takes
        // nameFilters()[1]. This comes after the proposed filter has been noted, so seen->filter
        // still holds the old one.
        if (type) d->selectNameFilter(d->nameFilters().value(type - 1));
        // As typed: selectFile() leaves a focused name field alone.
        auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (edit) edit->setText(name);
        else d->selectFile(name);
        // Called by name through the meta-object, which does not mind C++ access. It has the same
        // effect as the Save button, including the end of the dialog's event loop.
        QMetaObject::invokeMethod(d, "accept");  // a protected slot
        poll->stop();
        poll->deleteLater();
    });
    poll->start(10);
}

// Menu texts in order, ampersands included. Separators become "---", so one that appears or moves
// makes a comparison fail as a changed command would.
QStringList texts(const QList<QAction*>& actions) {
    QStringList out;
    for (QAction* a : actions) out << (a->isSeparator() ? QStringLiteral("---") : a->text());
    return out;
}

// Returns null both when no entry has the text and when the entry has no submenu, so callers check
// the result before using it. It takes an action list so that it serves the menu bar and, one
// level down, the File menu.
QMenu* submenu(const QList<QAction*>& actions, const QString& text) {
    for (QAction* a : actions)
        if (a->text() == text) return a->menu();
    return nullptr;
}

// The key event a computer key name of the keyboard table stands for.
struct Typed {
    // The three parts of a QKeyEvent. Both the key code and the text matter: arrows and function
    // keys carry no text, while the printable scan in the table test sends text with key code 0.
    int qt_key;
    Qt::KeyboardModifiers mods;
    QString text;
};
// Turns a name from the keyboard table into the events to send. A letter gives two, plain and with
// Shift, and the other known names one. An empty result means the name was not understood, which
// the caller reports as a failure. Named keys are looked up first, then function keys, then single
// characters.
std::vector<Typed> typed_by(const QString& name) {
    static const std::map<QString, Typed> NAMED = {
        {"Up arrow", {Qt::Key_Up, {}, ""}},          {"Down arrow", {Qt::Key_Down, {}, ""}},
        {"Left arrow", {Qt::Key_Left, {}, ""}},      {"Right arrow", {Qt::Key_Right, {}, ""}},
        {"Backspace", {Qt::Key_Backspace, {}, "\b"}}, {"Return", {Qt::Key_Return, {}, "\r"}},
        {"Enter", {Qt::Key_Enter, Qt::KeypadModifier, "\r"}}, {"Escape", {Qt::Key_Escape, {}, "\x1b"}},
    };
    if (auto it = NAMED.find(name); it != NAMED.end()) return {it->second};
    // Relies on Qt numbering the function keys in sequence: "F12" gives Key_F1 + 12 - 1, which is
    // Key_F12. The length test leaves a lone "F" to the letter case below.
    if (name.size() >= 2 && name[0] == 'F') return {{Qt::Key_F1 + name.mid(1).toInt() - 1, {}, ""}};
    if (name.size() != 1) return {};
    // Letters are counted from A: "s" becomes 'S', 18 places after 'A', and Key_A + 18 is Key_S.
    // The key code is the same for both cases; the text and the Shift modifier tell them apart.
    const QChar c = name[0];
    if (c.isLetter())  // the letter key, either case
        return {{Qt::Key_A + (c.toUpper().unicode() - 'A'), {}, QString(c.toLower())},
                {Qt::Key_A + (c.toUpper().unicode() - 'A'), Qt::ShiftModifier, QString(c.toUpper())}};
    return {{int(c.unicode()), {}, QString(c)}};  // Qt's key codes of ASCII signs are their codes
}

// The rows of the first Markdown table under a "## Keyboard" heading.
QStringList readme_keyboard_rows(const QString& path) {
    // Returns no rows when the file cannot be opened, the heading is absent or no table follows
    // it. The caller compares with a filled list, so each of these shows up as a failed
    // comparison.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    QStringList rows;
    // Finds a line equal to the heading, not one that merely contains it, so a longer heading or a
    // trailing blank does not match.
    int i = int(lines.indexOf(QStringLiteral("## Keyboard")));
    if (i < 0) return {};
    // Steps from the heading to the first line that starts with a bar, passing over any text
    // between. Without such a line i ends at lines.size() and the next loop does not run.
    while (++i < lines.size() && !lines[i].startsWith(QLatin1Char('|'))) {}
    // Skips the title row and the dashes below it, then takes rows up to the first line without a
    // leading bar. With the title row at index 12 the data starts at index 14.
    for (i += 2; i < lines.size() && lines[i].startsWith(QLatin1Char('|')); ++i) rows << lines[i];
    return rows;
}

}  // namespace

// The fixture. Qt Test calls initTestCase() once, then init() and cleanup() around each test
// function and each of its data rows, so a test starts with a fresh program state, folder and
// window. Input goes through the window into the key ring and comes back through observe() into
// pushes_; drawing goes through the lcd_ calls and pump() to the widgets, which are grabbed and
// compared. Settings live in home_ and survive from test to test, so tests that depend on them
// clear them first.
class FrontPanelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FrontPanel> panel_;
    // Made anew in init(), so that a movie or picture written by one test is not found by the
    // next.
    std::unique_ptr<QTemporaryDir> dir_;
    Pushes pushes_;

    // Replaces the window, which is how the tests play the next run of the program: whatever the
    // new window knows of the old one has come through the settings or the host core.
    void open_panel(bool copy_enabled) {
        // The old window goes first. Assigning the new one directly would build it while the old
        // one still existed, and two panels would share the host core for a moment.
        panel_.reset();
        panel_ = std::make_unique<FrontPanel>(copy_enabled);
        // The host core reaches the window through this pointer, so it is set anew with each
        // window and cleared in cleanup().
        g_platform = panel_.get();
        panel_->show();
        panel_->activateWindow();
        // Waits until the window system has made the window active, since keyboard shortcuts are
        // matched against the active window.
        QVERIFY(QTest::qWaitForWindowActive(panel_.get()));
    }
    QString movie_path() const { return dir_->filePath(QStringLiteral("VORNAXmv.dat")); }
    // Replaces the movie file. The file is closed when f goes out of scope, so the bytes are on
    // disk before the caller starts playback. A record is five bytes: the key, then the movie tick
    // as four bytes with the lowest first.
    void write_movie(const QByteArray& records) {
        QFile f(movie_path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(records);
    }
    // Forgets earlier pushes and restarts the time. Tests call it again in mid-run where the next
    // comparison has to see just one key's pushes.
    void arm() {
        pushes_.list.clear();
        pushes_.clock.start();
    }
    // Hands the event straight to the panel and returns once it has been handled, so the effect
    // can be checked on the next line. It can mark an event as auto-repeat. It does not go through
    // shortcut matching; the zoom shortcut test uses QTest::keyClick() for that.
    void key(QEvent::Type type, int qt_key, Qt::KeyboardModifiers mods, const QString& text, bool autorep = false) {
        QKeyEvent e(type, qt_key, mods, text, autorep);
        QApplication::sendEvent(panel_.get(), &e);
    }
    // A pale yellow page with a red square covering x 10 to 29 and y 20 to 39, ends included, and
    // one red pixel in the last corner. The square's edges and the corner show up an error of one
    // pixel in position, scale or border. Palette entry 1 is not set here.
    void draw_test_pattern() {
        lcd_set_palette_entry(0, 255, 255, 179);
        lcd_set_palette_entry(2, 255, 0, 0);
        lcd_fill_rect(0, 0, 319, 239, 0, 0);
        lcd_fill_rect(10, 20, 29, 39, 2, 0);
        lcd_set_pixel(319, 239, 2, 0);
        lcd_show_page(0);
        pump();
    }
    // The LCD window as grabbed, checked against the mirror pixel for pixel.
    void expect_lcd_shows_the_mirror(QWidget* w, int factor, QPoint origin) {
        // RGB32 pixels read back with the top byte 0xFF, so a whole pixel can be compared in one
        // step.
        const QImage img = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const uint32_t* m = lcd_mirror();
        // Walks the enlarged picture and not the mirror, so each device pixel of an LCD pixel is
        // checked. The origin skips the border: it is as wide as the zoom on the panel's LCD, and
        // zero in the enlarged display window.
        for (int y = 0; y < LCD_H * factor; ++y)
            for (int x = 0; x < LCD_W * factor; ++x) {
                // The mirror holds rows of LCD_W colours without alpha, so the top byte is added.
                // The integer division maps a whole block to one entry: at factor 2, x 40 and 41
                // both read column 20.
                const QRgb want = 0xFF000000u | m[(y / factor) * LCD_W + x / factor];
                if (img.pixel(origin.x() + x, origin.y() + y) != want)
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 of %3x").arg(x).arg(y).arg(factor)));
            }
    }

    QTemporaryDir home_;  // settings and the Pictures folder of the whole run
    QString pictures() const { return home_.filePath(QStringLiteral("Pictures")); }

private slots:
    void initTestCase() {
        // Before anything reads the settings or the user's folders.
        const QString config = home_.filePath(QStringLiteral("config"));
        // Both folders are made first: the file below is written into one, and the other is what
        // it names as the Pictures folder.
        QVERIFY(QDir().mkpath(config) && QDir().mkpath(pictures()));
        QFile dirs(config + QStringLiteral("/user-dirs.dirs"));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        // The format in which the desktop keeps its user folders; Qt's standard paths read it from
        // the configuration folder.
        dirs.write("XDG_PICTURES_DIR=\"" + pictures().toLocal8Bit() + "\"\n");
        // Closed explicitly so that the line is on disk before Qt looks up the Pictures folder.
        dirs.close();
        // Moves the settings file and the user folder list into the temporary home, so a run
        // neither reads nor changes those of the person running it. It has to be set before the
        // first QSettings object is made.
        qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
        // The two names choose the file a plain QSettings() opens, so they are set before the
        // clear below.
        QCoreApplication::setOrganizationName(QStringLiteral("vornax"));
        QCoreApplication::setApplicationName(QStringLiteral("vornax"));
        QSettings().clear();
    }

    // The order matters: the program state is reset first, the folder exists before the movie path
    // is set in it, and the observer and its clock are ready before the window opens, so a push
    // during opening would be noted with a defined time.
    void init() {
        program_reset();
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        movie_set_path(movie_path().toLocal8Bit().constData());
        set_push_observer(observe, &pushes_);
        arm();
        open_panel(false);
    }

    // Takes things down from the outside in: the observer first, so that nothing pushed while the
    // window closes reaches pushes_, then the window and the pointer to it, and the folder last.
    void cleanup() {
        set_push_observer(nullptr, nullptr);
        panel_.reset();
        g_platform = nullptr;
        dir_.reset();
    }

    // Qt Test runs the function of the same name without "_data" once for each row here. Two "-d"
    // arguments count as wrong, so the whole command line is judged and not just the first
    // argument.
    void command_line_enables_copy_only_when_exactly_dash_d_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("-d") << QStringList{"-d"} << true;
        QTest::newRow("none") << QStringList{} << false;
        QTest::newRow("-d and blank") << QStringList{"-d "} << false;
        QTest::newRow("-D") << QStringList{"-D"} << false;
        QTest::newRow("-d twice") << QStringList{"-d", "-d"} << false;
        QTest::newRow("-dx") << QStringList{"-dx"} << false;
    }
    void command_line_enables_copy_only_when_exactly_dash_d() {
        QFETCH(QStringList, args);
        QFETCH(bool, enabled);
        // The byte arrays own the characters that argv points to, so they stay alive until the
        // call is done. The first entry is the program name, as in main(), so a lone "-d" gives a
        // count of 2.
        std::vector<QByteArray> storage{QByteArray("vornax")};
        for (const QString& a : args) storage.push_back(a.toLatin1());
        std::vector<const char*> argv;
        for (const QByteArray& b : storage) argv.push_back(b.constData());
        QCOMPARE(copy_enabled_by(int(argv.size()), argv.data()), enabled);
    }

    void menu_bar_has_the_commands_in_order_data() {
        QTest::addColumn<bool>("copy");
        QTest::addColumn<QStringList>("bar");
        QTest::newRow("plain") << false << QStringList{"&File", "&View", "&Help"};
        QTest::newRow("-d") << true << QStringList{"&File", "&View", "&Copy", "&Help"};
    }
    void menu_bar_has_the_commands_in_order() {
        QFETCH(bool, copy);
        QFETCH(QStringList, bar);
        // init() has opened a window without the Copy menu, so the one this row asks for replaces
        // it.
        open_panel(copy);
        const QList<QAction*> top = panel_->menuBar()->actions();
        QCOMPARE(texts(top), bar);
        QMenu* file = submenu(top, "&File");
        QVERIFY(file);
        // The expected list stands in parentheses because the macro would otherwise split it at
        // its commas.
        QCOMPARE(texts(file->actions()),
                 (QStringList{"&Display", QStringLiteral("&Save Screenshot\u2026"), QStringLiteral("Record &GIF\u2026"),
                              "&Movie", "Load Demo &Results at Power-On", "E&xit"}));
        QMenu* movie = submenu(file->actions(), "&Movie");
        QVERIFY(movie);
        QCOMPARE(texts(movie->actions()), (QStringList{"&Play", "&Record", "&Delete"}));
        QVERIFY(panel_->action(CMD_MOVIE_PLAY)->isCheckable());
        QVERIFY(panel_->action(CMD_MOVIE_RECORD)->isCheckable());
        QVERIFY(!panel_->action(CMD_MOVIE_PLAY)->isChecked());
        QMenu* help = submenu(top, "&Help");
        QVERIFY(help);
        QCOMPARE(texts(help->actions()), (QStringList{"&Keyboard", "&About"}));
        // The command itself exists only with the option: without it action() gives null, not a
        // disabled entry.
        QCOMPARE(panel_->action(CMD_COPY) != nullptr, copy);
    }

    // Checked, the item makes the power-on load the demo results, and a new
    // window (the next run) opens with it checked.
    void demo_results_at_power_on_is_remembered() {
        // Removes what an earlier test may have stored, then opens a window that reads the
        // default.
        QSettings().remove(QString::fromLatin1(FrontPanel::DEMO_RESULTS_SETTING));
        open_panel(false);
        QAction* a = panel_->demo_results_action();
        QVERIFY(a && a->isCheckable());
        QVERIFY(!a->isChecked());
        QVERIFY(!demo_results_at_power_on());
        a->trigger();
        QVERIFY(demo_results_at_power_on());
        // Clears the running program's flag but not the stored setting. The flag can then be true
        // again below only because the new window read the setting and passed it on.
        set_demo_results_at_power_on(false);
        open_panel(false);
        QVERIFY(panel_->demo_results_action()->isChecked());
        QVERIFY(demo_results_at_power_on());
        // The way back: unchecking has to be stored too, not just checking, so another window is
        // opened to see it.
        panel_->demo_results_action()->trigger();
        QVERIFY(!demo_results_at_power_on());
        open_panel(false);
        QVERIFY(!panel_->demo_results_action()->isChecked());
    }

    void screenshot_is_the_display_at_its_scale() {
        draw_test_pattern();
        for (int scale : {1, 2}) {
            const QString path = dir_->filePath(QStringLiteral("shot%1.png").arg(scale));
            QVERIFY(save_display_png(path, scale));
            QImage img(path);
            QCOMPARE(img.size(), QSize(320 * scale, 240 * scale));
            // The mask leaves out the alpha byte. 0xFFFFB3 is palette entry 0, as 179 is 0xB3.
            QCOMPARE(img.pixel(0, 0) & 0xFFFFFFu, 0xFFFFB3u);
            QCOMPARE(img.pixel(10 * scale, 20 * scale) & 0xFFFFFFu, 0xFF0000u);
            // The last red pixel and the first one past the square. At scale 2 the square covers x
            // 20 to 59 and y 40 to 79, so (59, 79) is red and (60, 80) is background.
            QCOMPARE(img.pixel(30 * scale - 1, 40 * scale - 1) & 0xFFFFFFu, 0xFF0000u);
            QCOMPARE(img.pixel(30 * scale, 40 * scale) & 0xFFFFFFu, 0xFFFFB3u);
            QCOMPARE(img.pixel(320 * scale - 1, 240 * scale - 1) & 0xFFFFFFu, 0xFF0000u);
        }
        // A folder that does not exist and a scale other than 1 or 2 are both reported by the
        // return value.
        QVERIFY(!save_display_png(dir_->filePath(QStringLiteral("missing/x.png")), 1));
        QVERIFY(!save_display_png(dir_->filePath(QStringLiteral("x.png")), 3));
    }

    // The suffix is matched without regard to case and kept as typed. A different suffix is not
    // replaced but followed by the right one, and a dot in a folder name does not count as a
    // suffix.
    void picture_names_are_dated_and_end_in_their_suffix_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("no suffix") << "shot" << "shot.png";
        QTest::newRow("png") << "shot.png" << "shot.png";
        QTest::newRow("PNG") << "shot.PNG" << "shot.PNG";
        QTest::newRow("other suffix") << "shot.jpg" << "shot.jpg.png";
        QTest::newRow("dotted folder") << "/tmp/a.b/shot" << "/tmp/a.b/shot.png";
    }
    void picture_names_are_dated_and_end_in_their_suffix() {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QCOMPARE(with_suffix(typed, QStringLiteral("png")), written);
        // Month, day and time are padded with zeros, so names sort by date: 9:05:07 becomes
        // 090507.
        QCOMPARE(dated_file_name(QDateTime(QDate(2027, 1, 3), QTime(9, 5, 7)), QStringLiteral("gif")),
                 QStringLiteral("vornax-2027-01-03-090507.gif"));
    }

    void screenshot_dialog_starts_in_pictures_and_remembers_the_scale() {
        // The chosen scale is stored in the settings, so they are cleared for the first dialog to
        // propose the default.
        QSettings().clear();
        draw_test_pattern();
        QCOMPARE(pictures_folder(), pictures());
        FileDialogSeen seen;
        // Type 2 is the 640 x 480 filter. The proposed filter is noted before the change, so the
        // test sees 320 x 240 in seen.filter and yet a file of 640 x 480.
        answer_next_file_dialog(&seen, QStringLiteral("first"), 2);
        panel_->screenshot_action()->trigger();
        QVERIFY(seen.seen);
        QCOMPARE(seen.directory, pictures());
        QVERIFY2(QRegularExpression(QStringLiteral("^vornax-\\d{4}-\\d\\d-\\d\\d-\\d{6}\\.png$")).match(seen.file).hasMatch(),
                 qPrintable(seen.file));
        QVERIFY2(seen.filter.contains(QStringLiteral("320 x 240")), qPrintable(seen.filter));
        QCOMPARE(QImage(pictures() + QStringLiteral("/first.png")).size(), QSize(640, 480));

        // The next run proposes 2x again; another suffix gets ".png" added.
        open_panel(false);
        // Emptied so that the notes of the first dialog cannot pass for those of the second.
        seen = {};
        answer_next_file_dialog(&seen, QStringLiteral("second.jpg"), 0);
        panel_->screenshot_action()->trigger();
        QVERIFY2(seen.filter.contains(QStringLiteral("640 x 480")), qPrintable(seen.filter));
        QVERIFY(seen.seen);
        QImageReader png(pictures() + QStringLiteral("/second.jpg.png"));
        QVERIFY2(png.canRead(), qPrintable(QDir(pictures()).entryList(QDir::Files).join(QLatin1Char(' '))));
        QCOMPARE(png.format(), QByteArray("png"));
        QCOMPARE(png.size(), QSize(640, 480));
        // The name as typed must not exist as well; the picture is written once, under the
        // completed name.
        QVERIFY(!QFile::exists(pictures() + QStringLiteral("/second.jpg")));
    }

    void record_gif_writes_the_display_until_chosen_again() {
        draw_test_pattern();
        FileDialogSeen seen;
        answer_next_file_dialog(&seen, QStringLiteral("walk"), 1);
        panel_->gif_action()->trigger();
        QVERIFY(seen.seen);
        QVERIFY2(seen.file.endsWith(QStringLiteral(".gif")), qPrintable(seen.file));
        QVERIFY(panel_->recording_gif());
        QVERIFY(panel_->gif_action()->isChecked());
        QVERIFY(panel_->recording_sign()->isVisible());
        QVERIFY(panel_->windowTitle().contains(QStringLiteral("recording GIF")));
        for (int colour : {1, 2, 2}) {  // the last draws nothing new: no frame
            // The pause gives each picture its own time in the recording, as GIF counts its delays
            // in hundredths of a second.
            QTest::qWait(40);
            lcd_fill_rect(0, 0, 50, 50, colour, 0);
            pump();
        }
        panel_->gif_action()->trigger();
        QVERIFY(!panel_->recording_gif());
        QVERIFY(!panel_->gif_action()->isChecked());
        QVERIFY(!panel_->recording_sign()->isVisible());
        QCOMPARE(panel_->windowTitle(), QStringLiteral("VORNAX  Demo"));

        QFile f(pictures() + QStringLiteral("/walk.gif"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray gif = f.readAll();
        QVERIFY(gif.startsWith("GIF89a"));
        // Width and height follow the six signature bytes, two bytes each with the low one first:
        // 0x40 and 0x01 make 64 + 256 = 320. The casts keep bytes above 127 from turning negative
        // where char is signed.
        QCOMPARE(uint8_t(gif[6]) | uint8_t(gif[7]) << 8, 320);
        QCOMPARE(uint8_t(gif[8]) | uint8_t(gif[9]) << 8, 240);
        // Three frames: the test pattern and the two redraws that changed the square's colour. The
        // length is given so that the byte array holds exactly these three bytes.
        QCOMPARE(gif.count(QByteArray("\x21\xF9\x04", 3)), 3);  // one graphic control block per frame
        // The semicolon is the GIF trailer, which shows that stopping finished the file.
        QVERIFY(gif.endsWith(";"));
    }

    void window_is_fixed_with_the_panel_as_client_area() {
        QCOMPARE(panel_->windowTitle(), QStringLiteral("VORNAX  Demo"));
        QCOMPARE(panel_->centralWidget()->size(), QSize(575, 370));
        // Equal smallest and largest sizes are what keep the window from being resized.
        QCOMPARE(panel_->minimumSize(), panel_->maximumSize());
        QVERIFY(panel_->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(panel_->windowFlags() & Qt::WindowMaximizeButtonHint));
        // The widget is two pixels larger each way than the 320 x 240 display, for a border of one
        // pixel on each side.
        QCOMPARE(panel_->lcd()->geometry(), QRect(79, 37, 322, 242));
        QCOMPARE(panel_->key_button(HK_START)->geometry(), QRect(520, 290, 36, 36));
    }

    void zoom_scales_the_whole_panel_data() {
        QTest::addColumn<int>("zoom");
        QTest::newRow("1x") << 1;
        QTest::newRow("2x") << 2;
        QTest::newRow("3x") << 3;
    }
    void zoom_scales_the_whole_panel() {
        QFETCH(int, zoom);
        // Chosen through the menu action, so the check mark, layout, pictures and LCD are tested
        // together. Each expected position is the 1x position times the zoom.
        panel_->zoom_action(zoom)->trigger();
        QCOMPARE(panel_->zoom(), zoom);
        QVERIFY(panel_->zoom_action(zoom)->isChecked());
        QCOMPARE(panel_->centralWidget()->size(), QSize(575, 370) * zoom);
        QCOMPARE(panel_->minimumSize(), panel_->maximumSize());
        QCOMPARE(panel_->lcd()->geometry(), QRect(79 * zoom, 37 * zoom, 322 * zoom, 242 * zoom));
        QCOMPARE(panel_->key_button(HK_START)->geometry(), QRect(520 * zoom, 290 * zoom, 36 * zoom, 36 * zoom));
        QCOMPARE(panel_->lamp(1)->geometry(), QRect(33 * zoom, 234 * zoom, 12 * zoom, 6 * zoom));
        // The key pictures are drawn at the key's size, not left at 36 x 36.
        QCOMPARE(panel_->key_button(HK_MARKER)->grab().toImage().size(), QSize(36, 36) * zoom);
        // The LCD pixels stay whole: each one zoom x zoom inside a border as wide.
        draw_test_pattern();
        // Adds a block four pixels wide and two high in a third colour, so that the comparison is
        // not confined to the pattern's two.
        lcd_fill_rect(200, 200, 203, 201, 1, 0);
        pump();
        expect_lcd_shows_the_mirror(panel_->lcd(), zoom, QPoint(zoom, zoom));
        // The innermost border pixel. At 3x the border takes 0 to 2, so (2, 2) is still black and
        // the display starts at (3, 3).
        QCOMPARE(panel_->lcd()->grab().toImage().pixel(zoom - 1, zoom - 1), qRgb(0, 0, 0));
        // The clipboard gets the LCD window as shown.
        lcd_copy_to_clipboard();
        // Both pictures are brought to one format, since images of different formats do not
        // compare as equal.
        const QImage copied = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(copied, panel_->lcd()->grab().toImage().convertToFormat(QImage::Format_RGB32));
        // The keys answer where they are drawn.
        QTest::mouseClick(panel_->key_button(HK_ENTER), Qt::LeftButton);
        QCOMPARE(pushes_.values(), std::vector<int32_t>{HK_ENTER});
        // Back to 1x from a larger size: the fixed size must let the window shrink as well as
        // grow.
        panel_->zoom_action(1)->trigger();
        QCOMPARE(panel_->centralWidget()->size(), QSize(575, 370));
        expect_lcd_shows_the_mirror(panel_->lcd(), 1, QPoint(1, 1));
    }

    void zoom_shortcuts_step_between_1x_and_3x_and_press_no_key() {
        struct Step {
            int qt_key;
            Qt::KeyboardModifiers mods;
            QString text;
            int zoom;
        };
        // Each step starts from the zoom the one before left: 1, 2, 3, 3, 2, 1. Reordering them
        // changes the expected values.
        const Step steps[] = {
            {Qt::Key_Minus, Qt::ControlModifier, "-", 1},  // not below 1x
            {Qt::Key_Equal, Qt::ControlModifier, "=", 2},
            {Qt::Key_Plus, Qt::ControlModifier, "+", 3},
            {Qt::Key_Plus, Qt::ControlModifier, "+", 3},   // not above 3x
            {Qt::Key_Minus, Qt::ControlModifier, "-", 2},
            {Qt::Key_0, Qt::ControlModifier, "0", 1},
        };
        for (const Step& st : steps) {
            // keyClick() lets the shortcuts see the key first, which the fixture's key() does not.
            QTest::keyClick(panel_.get(), Qt::Key(st.qt_key), st.mods);
            QCOMPARE(panel_->zoom(), st.zoom);
            // The actions go grey at the ends of the range, so zooming in is disabled at 3x and
            // zooming out at 1x.
            QCOMPARE(panel_->zoom_in_action()->isEnabled(), st.zoom < 3);
            QCOMPARE(panel_->zoom_out_action()->isEnabled(), st.zoom > 1);
        }
        // A plain minus or 0 presses an instrument key, so this shows that the shortcuts keep the
        // Ctrl forms away from the key ring.
        QVERIFY(pushes_.list.empty());
    }

    void window_is_centred_never_above_or_left_of_the_desktop_data() {
        QTest::addColumn<QRect>("desktop");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QPoint>("origin");
        // Half the free space, rounded down: (1024 - 581) / 2 = 221 and (768 - 415) / 2 = 176. The
        // next row adds the desktop's own corner: 1920 + 221 = 2141 and 30 + 161 = 191.
        QTest::newRow("large") << QRect(0, 0, 1024, 768) << QSize(581, 415) << QPoint(221, 176);
        QTest::newRow("offset desktop") << QRect(1920, 30, 1024, 738) << QSize(581, 415) << QPoint(2141, 191);
        // 500 - 581 is negative, so x stays at the desktop's left edge and the window runs over on
        // the right; the menu and title remain within reach.
        QTest::newRow("narrow") << QRect(0, 0, 500, 768) << QSize(581, 415) << QPoint(0, 176);
        QTest::newRow("small") << QRect(0, 0, 400, 300) << QSize(581, 415) << QPoint(0, 0);
    }
    void window_is_centred_never_above_or_left_of_the_desktop() {
        QFETCH(QRect, desktop);
        QFETCH(QSize, window);
        QFETCH(QPoint, origin);
        QCOMPARE(centred_origin(desktop, window), origin);
    }

    void single_press_key_held_for_seconds_pushes_once() {
        KeyButtonWidget* enter = panel_->key_button(HK_ENTER);
        QTest::mousePress(enter, Qt::LeftButton);
        QVERIFY(enter->grabs_mouse());
        // Longer than the 1100 ms after which a held arrow has changed to its long-press value, so
        // a repeat timer running for this key would show.
        QTest::qWait(1600);
        QCOMPARE(key_held(), 1);
        QTest::mouseRelease(enter, Qt::LeftButton);
        QCOMPARE(pushes_.values(), std::vector<int32_t>{HK_ENTER});
        QCOMPARE(key_held(), 0);
        // Release has to undo the whole press: the held count, the button's own count and the
        // mouse grab.
        QCOMPARE(enter->press_count(), 0);
        QVERIFY(!enter->grabs_mouse());
    }

    void held_arrow_repeats_then_pushes_its_long_press_value() {
        KeyButtonWidget* up = panel_->key_button(HK_UP);
        arm();
        QTest::mousePress(up, Qt::LeftButton);
        // Ten pushes take in the seven plain ones and some of the long-press value. The limit is
        // generous because a busy machine may deliver timers late.
        QTRY_VERIFY_WITH_TIMEOUT(pushes_.list.size() >= 10, 10000);
        QTest::mouseRelease(up, Qt::LeftButton);
        const size_t at_release = pushes_.list.size();
        // Three repeat steps long, enough for a timer left running after the release to push
        // again.
        QTest::qWait(300);
        QCOMPARE(pushes_.list.size(), at_release);  // nothing at or after the release

        const std::vector<Push>& p = pushes_.list;
        // Pushes 0 to 6 carry the plain key and those from 7 on the key plus 100.
        for (size_t i = 0; i < p.size(); ++i) QCOMPARE(p[i].value, i < 7 ? HK_UP : HK_UP + 100);
        // Timers never fire early: 500 ms to the first repeat, then 100 ms steps.
        QVERIFY2(p[1].ms - p[0].ms >= 495, qPrintable(QString::number(p[1].ms - p[0].ms)));
        // Push 7 is the first repeat and six more steps: 500 + 6 x 100 = 1100 ms, less 5 ms for
        // rounding. No upper limit is tested.
        QVERIFY2(p[7].ms - p[0].ms >= 1095, qPrintable(QString::number(p[7].ms - p[0].ms)));
        QCOMPARE(key_held(), 0);
    }

    // Rows give the key code, modifiers and text as a keyboard would send them. Shift and the
    // keypad flag still let a key through, while Ctrl, Alt and Meta do not, whether the key is
    // known by its code or by its text.
    void keyboard_keys_and_characters_press_their_keys_data() {
        QTest::addColumn<int>("qt_key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pushed");  // -1: nothing
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << 0 << "\b" << int(HK_LEFT);
        QTest::newRow("#") << int(Qt::Key_NumberSign) << int(Qt::ShiftModifier) << "#" << int(HK_MARKER);
        QTest::newRow("-") << int(Qt::Key_Minus) << 0 << "-" << int(HK_MARKER);
        QTest::newRow("s") << int(Qt::Key_S) << 0 << "s" << int(HK_START);
        QTest::newRow("S") << int(Qt::Key_S) << int(Qt::ShiftModifier) << "S" << int(HK_START);
        QTest::newRow("F12") << int(Qt::Key_F12) << 0 << "" << int(HK_POWER);
        QTest::newRow("F1") << int(Qt::Key_F1) << 0 << "" << int(HK_F1);
        QTest::newRow("F6") << int(Qt::Key_F6) << 0 << "" << int(HK_F6);
        QTest::newRow("L") << int(Qt::Key_L) << 0 << "l" << int(HK_PRINT);
        QTest::newRow("Up") << int(Qt::Key_Up) << 0 << "" << int(HK_UP);
        QTest::newRow("Right") << int(Qt::Key_Right) << 0 << "" << int(HK_RIGHT);
        QTest::newRow("0") << int(Qt::Key_0) << 0 << "0" << int(HK_UP);
        QTest::newRow("Return") << int(Qt::Key_Return) << 0 << "\r" << int(HK_ENTER);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "\r" << int(HK_ENTER);
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << "\x1b" << int(HK_ESC);
        QTest::newRow("?") << int(Qt::Key_Question) << int(Qt::ShiftModifier) << "?" << int(HK_HELP);
        QTest::newRow("*") << int(Qt::Key_Asterisk) << int(Qt::ShiftModifier) << "*" << int(HK_SMOOTH);
        QTest::newRow("7") << int(Qt::Key_7) << 0 << "7" << int(HK_7);
        QTest::newRow("keypad 7") << int(Qt::Key_7) << int(Qt::KeypadModifier) << "7" << int(HK_7);
        QTest::newRow("a") << int(Qt::Key_A) << 0 << "a" << -1;
        QTest::newRow("F11") << int(Qt::Key_F11) << 0 << "" << -1;
        QTest::newRow("Alt+S") << int(Qt::Key_S) << int(Qt::AltModifier) << "s" << -1;
        // With Ctrl the text is a control character, here 0x13 as S is the 19th letter, but the
        // key code is still that of S. Ctrl+L has 0x0c in the same way.
        QTest::newRow("Ctrl+S") << int(Qt::Key_S) << int(Qt::ControlModifier) << "\x13" << -1;
        QTest::newRow("Ctrl+L") << int(Qt::Key_L) << int(Qt::ControlModifier) << "\x0c" << -1;
        QTest::newRow("Ctrl+F1") << int(Qt::Key_F1) << int(Qt::ControlModifier) << "" << -1;
        QTest::newRow("Ctrl+Up") << int(Qt::Key_Up) << int(Qt::ControlModifier) << "" << -1;
        QTest::newRow("Ctrl+-") << int(Qt::Key_Minus) << int(Qt::ControlModifier) << "-" << -1;
        QTest::newRow("Ctrl+Shift+#") << int(Qt::Key_NumberSign) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                      << "#" << -1;
        QTest::newRow("Alt+F12") << int(Qt::Key_F12) << int(Qt::AltModifier) << "" << -1;
        QTest::newRow("Alt+7") << int(Qt::Key_7) << int(Qt::AltModifier) << "7" << -1;
        QTest::newRow("Meta+Return") << int(Qt::Key_Return) << int(Qt::MetaModifier) << "\r" << -1;
    }
    void keyboard_keys_and_characters_press_their_keys() {
        QFETCH(int, qt_key);
        QFETCH(int, mods);
        QFETCH(QString, text);
        QFETCH(int, pushed);
        key(QEvent::KeyPress, qt_key, Qt::KeyboardModifiers(mods), text);
        if (pushed < 0) {
            QVERIFY(pushes_.list.empty());
            QCOMPARE(key_held(), 0);
        } else {
            QCOMPARE(pushes_.values(), std::vector<int32_t>{pushed});
            QCOMPARE(key_held(), 1);
        }
        // The release is sent for ignored keys too: one without a matching press must not take the
        // held count below zero.
        key(QEvent::KeyRelease, qt_key, Qt::KeyboardModifiers(mods), text);
        QCOMPARE(key_held(), 0);
    }

    void keyboard_table_lists_what_the_key_handler_presses() {
        // Every computer key the table names presses its instrument key...
        for (const KeyboardRow& row : keyboard_table()) {
            // A table row may stand for a run of instrument keys, so each one is asked for its own
            // computer keys.
            for (int k = row.first_key; k <= row.last_key; ++k) {
                const QString keys = QString::fromStdString(computer_keys(k));
                // A row marked as mouse only must agree with an empty key list; the loop below
                // then has nothing to do.
                if (row.computer == "(mouse only)") QVERIFY(keys.isEmpty());
                for (const QString& name : keys.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
                    const std::vector<Typed> events = typed_by(name);
                    QVERIFY2(!events.empty(), qPrintable(name));
                    for (const Typed& t : events) {
                        // Armed for each event, so the comparison wants exactly one push from it
                        // and nothing left over from the last.
                        arm();
                        key(QEvent::KeyPress, t.qt_key, t.mods, t.text);
                        key(QEvent::KeyRelease, t.qt_key, t.mods, t.text);
                        QVERIFY2(pushes_.values() == std::vector<int32_t>{k}, qPrintable(name));
                    }
                }
            }
        }
        // ...and every key that presses one is in the table.
        auto listed = [](int k, const QString& name) {
            return QString::fromStdString(computer_keys(k))
                .split(QStringLiteral(", "))
                .contains(name, Qt::CaseInsensitive);
        };
        // The visible ASCII characters, from 33 to 126. The key code is 0, so the character alone
        // decides; one that presses nothing leaves an empty list and passes.
        for (int c = 33; c < 127; ++c) {
            arm();
            key(QEvent::KeyPress, 0, {}, QString(QChar(c)));
            key(QEvent::KeyRelease, 0, {}, QString(QChar(c)));
            for (int32_t k : pushes_.values()) QVERIFY2(listed(k, QString(QChar(c))), qPrintable(QString(QChar(c))));
        }
        // F1 to F24 with empty text, so here the key code alone decides.
        for (int f = 0; f < 24; ++f) {
            arm();
            key(QEvent::KeyPress, Qt::Key_F1 + f, {}, QString());
            key(QEvent::KeyRelease, Qt::Key_F1 + f, {}, QString());
            for (int32_t k : pushes_.values()) QVERIFY(listed(k, QStringLiteral("F%1").arg(f + 1)));
        }
    }

    void help_keyboard_and_the_readme_show_the_table() {
        panel_->keyboard_action()->trigger();
        QDialog* d = panel_->keyboard_help();
        QVERIFY(d && d->isVisible());
        auto* table = d->findChild<QTableWidget*>();
        QVERIFY(table);
        const std::vector<KeyboardRow> rows = keyboard_table();
        QCOMPARE(table->rowCount(), int(rows.size()));
        QStringList expected;
        // The dialog is checked cell by cell while the same rows build the Markdown lines expected
        // in the README.
        for (int i = 0; i < int(rows.size()); ++i) {
            QCOMPARE(table->item(i, 0)->text(), QString::fromStdString(rows[size_t(i)].instrument));
            QCOMPARE(table->item(i, 1)->text(), QString::fromStdString(rows[size_t(i)].computer));
            expected << QStringLiteral("| %1 | %2 |").arg(QString::fromStdString(rows[size_t(i)].instrument),
                                                          QString::fromStdString(rows[size_t(i)].computer));
        }
        // The rows have to match in text, spacing and order, so a change to the keyboard table
        // needs the same change in the README. The folder macro is a string literal and joins the
        // file name at compile time.
        QCOMPARE(readme_keyboard_rows(QStringLiteral(VORNAX_SOURCE_DIR "/README.md")), expected);
        // Keys still reach the instrument while the table is open.
        key(QEvent::KeyPress, Qt::Key_F12, {}, QString());
        QCOMPARE(pushes_.values(), std::vector<int32_t>{HK_POWER});
    }

    void keyboard_auto_repeat_pushes_the_plain_key_data() {
        QTest::addColumn<int>("qt_key");
        QTest::addColumn<int>("pushed");
        QTest::newRow("arrow") << int(Qt::Key_Down) << int(HK_DOWN);
        QTest::newRow("single press key") << int(Qt::Key_Return) << int(HK_ENTER);
    }
    // Unlike a key held with the mouse, one held on the keyboard never changes to its long-press
    // value, and a key that does not repeat under the mouse does repeat here.
    void keyboard_auto_repeat_pushes_the_plain_key() {
        QFETCH(int, qt_key);
        QFETCH(int, pushed);
        key(QEvent::KeyPress, qt_key, Qt::NoModifier, QString());
        for (int i = 0; i < 10; ++i) {
            // The window system's repeats come as release and press pairs marked auto-repeat.
            key(QEvent::KeyRelease, qt_key, Qt::NoModifier, QString(), true);
            // A release marked as auto-repeat is no real release: the key still counts as held.
            QCOMPARE(key_held(), 1);
            key(QEvent::KeyPress, qt_key, Qt::NoModifier, QString(), true);
        }
        key(QEvent::KeyRelease, qt_key, Qt::NoModifier, QString());
        // One press and ten repeats make 11 pushes. The parentheses ask for 11 copies of the
        // value; braces would make a list of two numbers.
        QCOMPARE(pushes_.values(), std::vector<int32_t>(11, pushed));
        QCOMPARE(key_held(), 0);
    }

    void playback_ignores_clicks_and_keys_but_not_the_menu() {
        // One record far in the future: the player pushes nothing during the test.
        write_movie(QByteArray("\x17\xA0\x86\x01\x00", 5));
        panel_->action(CMD_MOVIE_PLAY)->trigger();
        QCOMPARE(movie_state(), int(MOVIE_PLAYING));
        QVERIFY(panel_->action(CMD_MOVIE_PLAY)->isChecked());

        QTest::mouseClick(panel_->key_button(HK_ENTER), Qt::LeftButton);
        QTest::mousePress(panel_->key_button(HK_DOWN), Qt::LeftButton);
        // Past the 500 ms to an arrow's first repeat, so both the press and the repeats are shown
        // to be ignored.
        QTest::qWait(700);
        QTest::mouseRelease(panel_->key_button(HK_DOWN), Qt::LeftButton);
        key(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, "s");
        key(QEvent::KeyRelease, Qt::Key_S, Qt::NoModifier, "s");
        key(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier, QString());
        QVERIFY(pushes_.list.empty());
        QCOMPARE(key_held(), 0);

        panel_->action(CMD_DISPLAY)->trigger();
        QVERIFY(panel_->display_window());
        panel_->action(CMD_MOVIE_RECORD)->trigger();  // no recording while playing
        QCOMPARE(movie_state(), int(MOVIE_PLAYING));
        // Triggering a checkable action flips its mark by itself, so the panel has to put the mark
        // back when the recording is refused.
        QVERIFY(!panel_->action(CMD_MOVIE_RECORD)->isChecked());

        // The same command stops the playback, and the click below shows that the keys are heard
        // again at once.
        panel_->action(CMD_MOVIE_PLAY)->trigger();
        QCOMPARE(movie_state(), int(MOVIE_IDLE));
        QVERIFY(!panel_->action(CMD_MOVIE_PLAY)->isChecked());
        QTest::mouseClick(panel_->key_button(HK_ENTER), Qt::LeftButton);
        QCOMPARE(pushes_.values(), std::vector<int32_t>{HK_ENTER});
    }

    void playback_pushes_the_recorded_keys() {
        // Key 23 at movie tick 2 (100 ms): pushed by the timer-driven player.
        write_movie(QByteArray("\x17\x02\x00\x00\x00", 5));
        panel_->action(CMD_MOVIE_PLAY)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!pushes_.list.empty(), 5000);
        QCOMPARE(pushes_.list.front().value, HK_ENTER);
    }

    void play_without_a_movie_names_the_file_it_looked_for() {
        // The movie lives in the current folder; the message says which one that is.
        const QString cwd = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir_->path()));
        movie_set_path("VORNAXmv.dat");
        BoxSeen seen;
        // Armed before the command is triggered, because trigger() returns only after the box has
        // been answered.
        answer_next_box(&seen, QMessageBox::Ok);
        panel_->action(CMD_MOVIE_PLAY)->trigger();
        // Restored before the checks, since a failed check leaves the function at once and later
        // tests would run in a folder that is about to be removed.
        QDir::setCurrent(cwd);
        QVERIFY(seen.seen);
        // The canonical path has symbolic links resolved, so the comparison also holds where the
        // temporary folder is reached through one.
        QCOMPARE(seen.text, QStringLiteral("Movie not found.\n\n") + QDir(dir_->path()).canonicalPath() +
                                QStringLiteral("/VORNAXmv.dat"));
        QCOMPARE(seen.caption, QStringLiteral("Warning"));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(movie_state(), int(MOVIE_IDLE));
        QVERIFY(!panel_->action(CMD_MOVIE_PLAY)->isChecked());
    }

    void record_asks_before_replacing_a_movie_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void record_asks_before_replacing_a_movie() {
        QFETCH(bool, yes);
        // An existing movie of one record, key 0 at tick 40; it is there to be found, not to be
        // played.
        write_movie(QByteArray("\x00\x28\x00\x00\x00", 5));
        BoxSeen seen;
        answer_next_box(&seen, yes ? QMessageBox::Yes : QMessageBox::No);
        panel_->action(CMD_MOVIE_RECORD)->trigger();
        QVERIFY(seen.seen);
        QCOMPARE(seen.text, QStringLiteral("Delete existing movie?\n\n") + movie_path());
        QCOMPARE(seen.caption, QStringLiteral("Warning"));
        QCOMPARE(seen.icon, QMessageBox::Warning);
        QCOMPARE(seen.buttons, QMessageBox::Yes | QMessageBox::No);
        // After Yes the old file is gone and the new one is not there yet, although recording has
        // begun. After No the file stays and nothing is recorded.
        QCOMPARE(QFile::exists(movie_path()), !yes);
        QCOMPARE(movie_state(), yes ? int(MOVIE_RECORDING) : int(MOVIE_IDLE));
        QCOMPARE(panel_->action(CMD_MOVIE_RECORD)->isChecked(), yes);
        if (!yes) return;
        QTest::mouseClick(panel_->key_button(HK_ESC), Qt::LeftButton);
        // The second trigger ends the recording, after which the file can be read back.
        panel_->action(CMD_MOVIE_RECORD)->trigger();
        QCOMPARE(movie_state(), int(MOVIE_IDLE));
        QVERIFY(!panel_->action(CMD_MOVIE_RECORD)->isChecked());
        QFile f(movie_path());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll().size(), 5);  // the ESC click
    }

    void lcd_shows_the_mirror_and_is_black_while_dark() {
        draw_test_pattern();
        // Page -1 turns the display dark without touching what is drawn, so page 0 below brings
        // the same picture back.
        lcd_show_page(-1);
        pump();
        QImage dark = panel_->lcd()->grab().toImage();
        QCOMPARE(dark.size(), QSize(322, 242));
        // This point lies in the red square when the display is lit, so black here means dark and
        // not background.
        QCOMPARE(dark.pixel(15, 25), qRgb(0, 0, 0));
        QCOMPARE(dark.pixel(161, 121), qRgb(0, 0, 0));

        lcd_show_page(0);
        pump();
        QImage lit = panel_->lcd()->grab().toImage();
        QCOMPARE(lit.pixel(0, 0), qRgb(0, 0, 0));             // border
        QCOMPARE(lit.pixel(321, 241), qRgb(0, 0, 0));
        // Widget positions are one more than LCD positions each way, because of the border.
        QCOMPARE(lit.pixel(1, 1), qRgb(255, 255, 179));       // LCD (0, 0)
        QCOMPARE(lit.pixel(11, 21), qRgb(255, 0, 0));         // LCD (10, 20)
        QCOMPARE(lit.pixel(30, 40), qRgb(255, 0, 0));         // LCD (29, 39)
        QCOMPARE(lit.pixel(31, 41), qRgb(255, 255, 179));
        QCOMPARE(lit.pixel(320, 240), qRgb(255, 0, 0));       // LCD (319, 239)
    }

    void repaints_cover_only_what_changed() {
        draw_test_pattern();
        panel_->action(CMD_DISPLAY)->trigger();
        // A copy of the counters as the starting point, taken after the enlarged window is open so
        // that its first painting is not counted.
        const FrontPanel::RepaintStats s0 = panel_->repaint_stats();
        // Drawn again as it was: nothing to repaint.
        lcd_fill_rect(0, 0, 319, 239, 0, 0);
        lcd_fill_rect(10, 20, 29, 39, 2, 0);
        lcd_set_pixel(319, 239, 2, 0);
        pump();
        // The fill wipes out the square and the next calls draw it again before pump() runs, so
        // what counts is the difference between the pictures at two pumps, not the calls made
        // between them.
        QCOMPARE(panel_->repaint_stats().updates, s0.updates);
        // A wide redraw that changes two pixels repaints their rectangle.
        lcd_fill_rect(0, 100, 319, 110, 0, 0);
        lcd_set_pixel(40, 102, 1, 0);
        lcd_set_pixel(42, 105, 2, 0);
        pump();
        QCOMPARE(panel_->repaint_stats().updates, s0.updates + 1);
        // The changed pixels span x 40 to 42 and y 102 to 105, 3 x 4 = 12 pixels, though the fill
        // touched eleven whole rows. Two open windows still count as one update.
        QCOMPARE(panel_->repaint_stats().pixels, s0.pixels + 3 * 4);
        expect_lcd_shows_the_mirror(panel_->lcd(), 1, QPoint(1, 1));
        expect_lcd_shows_the_mirror(panel_->display_window(), 2, QPoint(0, 0));
    }

    void drawing_while_the_power_key_unwinds_is_shown_afterwards() {
        draw_test_pattern();
        set_power_state(POWER_OFF_REQUESTED);  // the pump does not repaint
        lcd_fill_rect(100, 100, 120, 120, 1, 0);
        pump();
        set_power_state(POWER_OFF);
        // Nothing is drawn between the two pumps, so the change held back by the first must still
        // be pending for the second to show it.
        pump();
        expect_lcd_shows_the_mirror(panel_->lcd(), 1, QPoint(1, 1));
    }

    void enlarged_display_doubles_every_pixel_and_toggles() {
        draw_test_pattern();
        panel_->action(CMD_DISPLAY)->trigger();
        DisplayWindow* d = panel_->display_window();
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Demo Display"));
        QCOMPARE(d->size(), QSize(640, 480));
        // The enlarged display moves the panel to a fixed place, measured from the usable area of
        // its screen and not from the corner of the whole desktop.
        QPoint origin = panel_->screen()->availableGeometry().topLeft();
        QCOMPARE(panel_->pos(), origin + QPoint(220, 180));
        QImage img = d->grab().toImage();
        QCOMPARE(img.pixel(19, 39), qRgb(255, 255, 179));
        QCOMPARE(img.pixel(20, 40), qRgb(255, 0, 0));   // LCD (10, 20) covers 20..21, 40..41
        QCOMPARE(img.pixel(59, 79), qRgb(255, 0, 0));   // LCD (29, 39)
        QCOMPARE(img.pixel(60, 80), qRgb(255, 255, 179));
        QCOMPARE(img.pixel(639, 479), qRgb(255, 0, 0));

        panel_->action(CMD_DISPLAY)->trigger();
        QVERIFY(!panel_->display_window());
        panel_->action(CMD_DISPLAY)->trigger();
        QVERIFY(panel_->display_window());
        // Closed by its own frame and not by the menu. The next trigger must then open a new
        // window instead of closing one that is already gone.
        panel_->display_window()->close();  // closing it forgets it
        QVERIFY(!panel_->display_window());
        panel_->action(CMD_DISPLAY)->trigger();
        QVERIFY(panel_->display_window());
    }

    void copy_puts_the_display_with_its_border_on_the_clipboard() {
        // The Copy command needs the option, so the window from init() is replaced.
        open_panel(true);
        draw_test_pattern();
        // Emptied first, so that a picture left there by an earlier copy cannot pass the test.
        QGuiApplication::clipboard()->clear();
        panel_->action(CMD_COPY)->trigger();
        QImage img = QGuiApplication::clipboard()->image();
        QCOMPARE(img.size(), QSize(322, 242));
        QCOMPARE(img.pixel(0, 0), qRgb(0, 0, 0));
        QCOMPARE(img.pixel(11, 21), qRgb(255, 0, 0));
        QCOMPARE(img.pixel(1, 1), qRgb(255, 255, 179));

        // The PRINT SCREEN key copies without "-d" too; a dark display copies black.
        open_panel(false);
        lcd_show_page(-1);
        QGuiApplication::clipboard()->clear();
        // Called as the host core would call it, with no menu command behind it. The dark copy
        // keeps its full size with the border.
        lcd_copy_to_clipboard();
        img = QGuiApplication::clipboard()->image();
        QCOMPARE(img.size(), QSize(322, 242));
        QCOMPARE(img.pixel(11, 21), qRgb(0, 0, 0));
    }

    void lamps_follow_the_hardware_layer() {
        // Pixel (6, 3) is the middle of a lamp 12 wide and 6 high, away from its edges. Lamp 0 is
        // the one LAMP_MEAS sets.
        auto centre = [this](int i) { return panel_->lamp(i)->grab().toImage().pixel(6, 3); };
        QCOMPARE(centre(0), qRgb(0, 0, 0));
        set_lamp(LAMP_MEAS, 1);
        QCOMPARE(centre(0), qRgb(0, 255, 0));
        QCOMPARE(centre(1), qRgb(0, 0, 0));
        set_lamps(LAMP_MASK_BOTH, 1);
        QCOMPARE(centre(1), qRgb(0, 255, 0));
        set_lamp(LAMP_MEAS, 0);
        QCOMPARE(centre(0), qRgb(0, 0, 0));
    }

    void key_without_pictures_is_white_or_black_and_still_works() {
        KeyButtonWidget* f3 = panel_->key_button(HK_F3);
        // Null pictures make the button fill itself with a plain colour, so a key without a
        // picture can still be seen to go down.
        f3->set_pictures(QPixmap(), QPixmap());
        QCOMPARE(f3->grab().toImage().pixel(18, 18), qRgb(255, 255, 255));
        QTest::mousePress(f3, Qt::LeftButton);
        QCOMPARE(f3->grab().toImage().pixel(18, 18), qRgb(0, 0, 0));
        QTest::mouseRelease(f3, Qt::LeftButton);
        QCOMPARE(pushes_.values(), std::vector<int32_t>{HK_F3});
    }

    void key_pictures_show_the_pressed_look() {
        KeyButtonWidget* esc = panel_->key_button(HK_ESC);
        QImage up = esc->grab().toImage();
        QTest::mousePress(esc, Qt::LeftButton);
        QImage down = esc->grab().toImage();
        QTest::mouseRelease(esc, Qt::LeftButton);
        // Compares whole pictures, so any visible difference will do; the last check wants the
        // first look back exactly.
        QVERIFY(up != down);
        QCOMPARE(esc->grab().toImage(), up);
    }

    void keyboard_and_movie_keys_look_pressed_while_held() {
        KeyButtonWidget* f3 = panel_->key_button(HK_F3);
        const QImage up = f3->grab().toImage();
        key(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier, QString());
        QVERIFY(f3->looks_pressed());
        const QImage down = f3->grab().toImage();
        QVERIFY(down != up);
        // The auto-repeat pair must not make the key flicker up: it keeps its pressed look until
        // the real release.
        key(QEvent::KeyRelease, Qt::Key_F3, Qt::NoModifier, QString(), true);  // auto-repeat
        key(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier, QString(), true);
        QVERIFY(f3->looks_pressed());
        key(QEvent::KeyRelease, Qt::Key_F3, Qt::NoModifier, QString());
        QVERIFY(!f3->looks_pressed());
        QCOMPARE(f3->grab().toImage(), up);

        // Two computer keys of one instrument key: up when both are.
        KeyButtonWidget* marker = panel_->key_button(HK_MARKER);
        key(QEvent::KeyPress, Qt::Key_Minus, Qt::NoModifier, "-");
        key(QEvent::KeyPress, Qt::Key_NumberSign, Qt::ShiftModifier, "#");
        // Letting go of the first key leaves the second holding the marker key, so the look
        // depends on how many are down and not on the last event.
        key(QEvent::KeyRelease, Qt::Key_Minus, Qt::NoModifier, "-");
        QVERIFY(marker->looks_pressed());
        key(QEvent::KeyRelease, Qt::Key_NumberSign, Qt::ShiftModifier, "#");
        QVERIFY(!marker->looks_pressed());

        // A key the movie pushes shows pressed for a moment: seen as it is pushed.
        struct Seen {
            KeyButtonWidget* enter;
            std::vector<bool> pressed;
        } seen{panel_->key_button(HK_ENTER), {}};
        // Replaces the observer from init(), so pushes_ stays empty from here on. The look is read
        // inside the callback, at the moment of the push, because it may have ended by the time
        // the test gets to check. The lambda captures nothing, as it has to become a plain
        // function pointer, and finds its state through the context.
        set_push_observer([](int32_t, void* c) {
            auto* s = static_cast<Seen*>(c);
            s->pressed.push_back(s->enter->looks_pressed());
        }, &seen);
        write_movie(QByteArray("\x17\x02\x00\x00\x00\x17\xA0\x86\x01\x00", 10));  // the second far ahead
        panel_->action(CMD_MOVIE_PLAY)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!seen.pressed.empty(), 5000);
        // One entry, and pressed: the panel shows the key down before the push is reported.
        QCOMPARE(seen.pressed, std::vector<bool>{true});
        // No release event comes from a movie, so the panel has to let the key up by itself after
        // a while.
        QTRY_VERIFY_WITH_TIMEOUT(!seen.enter->looks_pressed(), 2000);
    }

    void pump_dispatches_timers_and_delays() {
        const uint32_t ticks0 = tick_counter();
        QElapsedTimer t;
        t.start();
        delay(150);
        // One millisecond is allowed for, as elapsed() counts whole milliseconds.
        QVERIFY2(t.elapsed() >= 149, qPrintable(QString::number(t.elapsed())));
        QVERIFY(tick_counter() > ticks0);  // timer 2 ran inside the delay
    }

    void closing_the_window_ends_the_run() {
        panel_->action(CMD_EXIT)->trigger();
        // Closing hides the window and sets a flag; the object stays alive, so the checks below
        // can still ask it.
        QVERIFY(panel_->closed());
        QVERIFY(!panel_->isVisible());
        // The exception is how code deep in a waiting loop is brought to an end: the next wait
        // after closing throws instead of blocking.
        QVERIFY_THROWS_EXCEPTION(HostShutdown, panel_->wait_and_dispatch());
    }
};

// Makes a main() that sets up the QApplication and runs the private slots. The include below
// brings in the meta-object code for the fixture; it is needed because the class is declared in a
// .cpp file, and it has to follow the class.
QTEST_MAIN(FrontPanelTest)
#include "test_front_panel.moc"
