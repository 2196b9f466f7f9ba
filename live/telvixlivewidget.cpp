/*
 * Builds the main window and carries out the window calls of its base class. buildWindow creates
 * the view objects on the managers and the data model that the base provides, then spreads their
 * widgets over five tabs. From then on the widgets belong to the window, while the view objects
 * stay with this class and are linked by signals, for instance to bring messages into the status
 * log. Showing the window first fits it to the screens, and messages choose between a plain box
 * and a scrolling one by their number of lines.
 */
#include "telvixlivewidget.h"

#include "connectioncontrolwidget.h"
#include "dataviewwidget.h"
#include "devicecontrolwidget.h"
#include "outputclipboardwidget.h"
#include "outputfilechooserwidget.h"
#include "outputformatchooserwidget.h"
#include "outputpreviewwidget.h"
#include "protocolwidget.h"
#include "rawdataviewwidget.h"
#include "steadytabwidget.h"
#include "statusviewwidget.h"
#include "trendviewwidget.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLayout>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QTime>
#include <QToolBox>
#include <QVBoxLayout>

TelvixLiveWidget::TelvixLiveWidget(QCoreApplication *application)
    : TelvixLiveWidget(application, application->arguments())
{
}

TelvixLiveWidget::TelvixLiveWidget(QCoreApplication *application, const QStringList &arguments)
    : TelvixLive(application, arguments)
    , m_mainWindow(std::make_unique<QMainWindow>())
    , m_tabs(new Orvand::SteadyTabWidget(m_mainWindow.get()))
{
    QGuiApplication::setWindowIcon(installedIcon());
    buildWindow();
    // Has to follow buildWindow: overrides such as setDebugMode dereference controls that are null
    // until then.
    restoreWindowAndApplyCommandLine();
}

QIcon TelvixLiveWidget::installedIcon()
{
    // The menu entry's icon, named like the desktop file. Without it the window would
    // show the platform's generic icon. An installation outside the folders that the
    // icon theme searches still has the icons beside the program's own folder.
    const QString name = QGuiApplication::desktopFileName();
    QIcon beside;
    // A program in prefix/bin looks in prefix/share/icons/hicolor. A missing folder yields an
    // empty list, and the fallback icon then stays null.
    const QDir icons(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/icons/hicolor"));
    const QStringList sizes = icons.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &size : sizes) {
        for (const char *suffix : {".png", ".svg"}) {
            // For the folder 48x48 and the name demo this gives 48x48/apps/demo.png, then
            // demo.svg. Each file found is added, so the icon can hold several sizes.
            const QString file = icons.filePath(size + QStringLiteral("/apps/") + name + QLatin1String(suffix));
            if (QFileInfo::exists(file))
                beside.addFile(file);
        }
    }
    // The icons collected above are used only if the theme has none of that name.
    return QIcon::fromTheme(name, beside);
}

TelvixLiveWidget::~TelvixLiveWidget()
{
    // The window takes every control with it; the view objects then have nothing left
    // to delete.
    m_mainWindow.reset();
}

void TelvixLiveWidget::buildWindow()
{
    m_connectionControl = std::make_unique<Orvand::ConnectionControlWidget>(connectionManager());
    // Creation order matters here: this object receives the connection control, and the protocol
    // further down receives the trend view, so those must exist first.
    m_deviceControl = std::make_unique<Orvand::DeviceControlWidget>(connectionManager(), m_connectionControl.get());
    m_aboutButton = new QPushButton(tr("About..."));
    m_dataView = std::make_unique<Orvand::DataViewWidget>(dataModel());
    m_rawDataView = std::make_unique<Orvand::RawDataViewWidget>(connectionManager());
    // An explicit hide also holds when the page around the group is shown; setDebugMode(true)
    // brings it up.
    m_rawDataView->widget()->hide();
    m_clipboardOutput = std::make_unique<Orvand::OutputClipboardWidget>(converterManager());
    m_fileChooser = std::make_unique<Orvand::OutputFileChooserWidget>(converterManager(), dataModel());
    m_formatChooser = std::make_unique<Orvand::OutputFormatChooserWidget>(converterManager());
    m_preview = std::make_unique<Orvand::OutputPreviewWidget>(converterManager());
    m_statusView = std::make_unique<Orvand::StatusViewWidget>(connectionManager());
    m_trendView = std::make_unique<Orvand::TrendViewWidget>(dataModel());
    m_protocol = std::make_unique<Orvand::ProtocolWidget>(dataModel(), m_trendView.get());
    connect(m_protocol.get(), &Orvand::Protocol::statusLine, m_statusView.get(), &Orvand::StatusView::appendLine);

    m_tabs->addTab(devicesPage(), tr("Devices"));
    // The index is kept for showDataPage, which therefore does not depend on the order of the
    // tabs.
    m_dataPageIndex = m_tabs->addTab(dataPage(), tr("Data"));
    m_tabs->addTab(outputOptionsPage(), tr("Output options"));
    m_tabs->addTab(statusPage(), tr("Status"));
    m_tabs->addTab(m_trendView->widget(), tr("Trend"));
    m_mainWindow->setCentralWidget(m_tabs);
    buildJobBar();
    m_connectionControl->orderForKeyboard();

    connect(m_aboutButton, &QPushButton::clicked, this, &TelvixLive::showAboutRequested);
    // Closing the only window ends the program, as its close button does.
    auto *quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), m_mainWindow.get());
    connect(quit, &QShortcut::activated, m_mainWindow.get(), &QWidget::close);
    connect(m_fileChooser.get(), &Orvand::OutputFileChooser::statusMessageChanged, m_statusView.get(),
            &Orvand::StatusView::onProgramMessageChanged);
    connect(m_clipboardOutput.get(), &Orvand::OutputClipboard::statusMessageChanged, m_statusView.get(),
            &Orvand::StatusView::onProgramMessageChanged);
    connect(m_fileChooser.get(), &Orvand::OutputFileChooser::ongoingUserAction, this,
            &TelvixLiveWidget::onOngoingUserAction);
}

QWidget *TelvixLiveWidget::devicesPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_connectionControl->widget(), 0);
    // Spare height goes to the device control alone; the connection control, with stretch 0, keeps
    // the height it asks for.
    layout->addWidget(m_deviceControl->widget(), 1);
    layout->addWidget(m_aboutButton, 0, Qt::AlignRight);
    return page;
}

QWidget *TelvixLiveWidget::dataPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_dataView->widget());
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_clipboardOutput->copyButton());
    buttons->addWidget(m_fileChooser->saveButton());
    buttons->addWidget(m_protocol->protocolButton());
    layout->addLayout(buttons);
    return page;
}

QWidget *TelvixLiveWidget::outputOptionsPage()
{
    auto *page = new QWidget;
    auto *options = new QVBoxLayout;
    options->addWidget(m_formatChooser->widget());
    options->addWidget(m_fileChooser->optionsWidget());
    options->addWidget(m_protocol->optionsWidget());
    options->addStretch();
    // Fixed shares keep the columns still while the texts beside them change.
    auto *layout = new QHBoxLayout(page);
    // The shares 2 : 3 : 3 give about 200, 300 and 300 of 800 pixels, spacing aside. While the raw
    // data is hidden its share drops out, and the other two get about 320 and 480.
    layout->addLayout(options, 2);
    layout->addWidget(m_rawDataView->widget(), 3);
    layout->addWidget(m_preview->widget(), 3);
    return page;
}

QWidget *TelvixLiveWidget::statusPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_statusView->widget());
    return page;
}

void TelvixLiveWidget::showWindow()
{
    fitWindowToScreen();
    m_mainWindow->show();
}

void TelvixLiveWidget::fitWindowToScreen()
{
    QList<QRect> areas;
    const QScreen *primary = QGuiApplication::primaryScreen();
    // The primary screen leads the list and is skipped in the loop below, so it appears once.
    // Without any screen the list stays empty.
    if (primary)
        areas.append(primary->availableGeometry());
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (const QScreen *screen : screens) {
        if (screen != primary)
            areas.append(screen->availableGeometry());
    }
    // The window manager frames the window only once it is shown; until then a title bar
    // and borders of the usual size are kept free.
    QMargins frame;
    const QRect inner = m_mainWindow->geometry();
    const QRect outer = m_mainWindow->frameGeometry();
    if (outer != inner) {
        // Each margin is the distance between the two rectangles on one side: an outer corner at
        // (100, 100) and an inner one at (104, 130) give 4 on the left and 30 on top.
        frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    } else {
        const int border = 4;
        // The top margin is twice the font height but at least 30: a height of 18 gives 36, a
        // height of 14 gives 30.
        frame = QMargins(border, qMax(30, 2 * m_mainWindow->fontMetrics().height()), border, border);
    }
    // The pages' layouts set the least size the window can take.
    m_mainWindow->ensurePolished();
    // Activated by hand, because a pending layout would otherwise be worked out only on showing,
    // too late for the resize below to respect the smallest size.
    if (m_mainWindow->layout())
        m_mainWindow->layout()->activate();
    const QRect fitted = fittedWindowGeometry(QRect(m_mainWindow->pos(), m_mainWindow->size()), frame, areas);
    // The window may refuse a size below its minimum, so the position is worked out again from the
    // size it really took. If 600 pixels were fitted but the minimum is 700, the second call
    // places a window 700 wide; using the first position could leave its edge outside the screen.
    m_mainWindow->resize(fitted.size());
    m_mainWindow->move(fittedWindowGeometry(QRect(fitted.topLeft(), m_mainWindow->size()), frame, areas).topLeft());
}

void TelvixLiveWidget::resizeWindow(const QSize &size)
{
    m_mainWindow->resize(size);
}

void TelvixLiveWidget::moveWindow(const QPoint &position)
{
    m_mainWindow->move(position);
}

void TelvixLiveWidget::setDebugMode(bool debugMode)
{
    m_fileChooser->setDebugMode(debugMode);
    m_statusView->setDebugMode(debugMode);
    m_rawDataView->setDebugMode(debugMode);
}

QSize TelvixLiveWidget::windowSize() const
{
    return m_mainWindow->size();
}

QPoint TelvixLiveWidget::windowPosition() const
{
    // pos() counts the window frame, as move() does, so a position read here can be given to
    // moveWindow without shifting by the title bar's height.
    return m_mainWindow->pos();
}

Orvand::OutputFileChooser *TelvixLiveWidget::outputFileChooser() const
{
    return m_fileChooser.get();
}

Orvand::OutputFormatChooser *TelvixLiveWidget::outputFormatChooser() const
{
    return m_formatChooser.get();
}

namespace {

// A message box grows with its text: the help text would push the OK button below the
// edge of an 800-pixel screen. Texts this long scroll in a box that fits the screen.
constexpr int longTextLines = 20;

// Counts line breaks, not wrapped lines: 19 breaks, hence 20 lines, still fit the plain box, and
// 20 breaks call for the scrolling one. A single very long line is not long in this sense.
bool isLongText(const QString &text)
{
    return text.count(QLatin1Char('\n')) >= longTextLines;
}

// Width of the widest line by the height of all lines: three lines at a spacing of 16 are 48 high.
// An empty text still counts as one line.
QSize textSize(const QFontMetrics &metrics, const QString &text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    int widest = 0;
    for (const QString &line : lines)
        widest = qMax(widest, metrics.horizontalAdvance(line));
    return QSize(widest, int(lines.size()) * metrics.lineSpacing());
}

void showScrollingBox(QWidget *parent, QMessageBox::Icon icon, const QString &text, const QString &informativeText)
{
    QDialog box(parent);
    box.setObjectName(QStringLiteral("scrollingMessageBox"));
    auto *layout = new QGridLayout(&box);
    auto *iconLabel = new QLabel;
    iconLabel->setPixmap(QMessageBox::standardIcon(icon));
    // The icon spans rows 0 and 1 beside the headline and the scrolling text; the button row lies
    // below both columns. With a long text there is no headline, and its cell stays empty.
    layout->addWidget(iconLabel, 0, 0, 2, 1, Qt::AlignTop);
    // A short headline stays above the scrolling part.
    QString scrolled = informativeText;
    if (isLongText(text)) {
        // A long text scrolls too, placed before the informative text with an empty line between
        // them.
        scrolled = informativeText.isEmpty() ? text : text + QStringLiteral("\n\n") + informativeText;
    } else {
        auto *headline = new QLabel(text);
        headline->setTextFormat(Qt::PlainText);
        headline->setWordWrap(true);
        layout->addWidget(headline, 0, 1);
    }
    // Leaves a single newline at each line end, the character at which textSize splits.
    scrolled.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The help text lines up its descriptions in columns.
    auto *view = new QPlainTextEdit(scrolled);
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(view, 1, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    layout->addWidget(buttons, 2, 0, 1, 2);

    // As large as the text asks for, within the screen; the window frame comes on top.
    const QScreen *screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen->availableGeometry();
    // Measured with the view's fixed-width font, so this has to come after setFont. A text of 600
    // x 800 asks for 740 x 960; on a free area of 1280 x 800 the limit is 1088 x 680, and the box
    // becomes 740 x 680, scrolling vertically.
    const QSize wanted = textSize(view->fontMetrics(), scrolled) + QSize(140, 160);
    const QSize size = wanted.boundedTo(available.size() * 0.85);
    box.resize(size);
    box.move(available.center() - QPoint(size.width() / 2, size.height() / 2));
    box.exec();
}

void showMessageBox(QWidget *parent, QMessageBox::Icon icon, const QString &text, const QString &informativeText)
{
    // One long text of the two is enough, as either would stretch an ordinary message box.
    if (isLongText(text) || isLongText(informativeText)) {
        showScrollingBox(parent, icon, text, informativeText);
        return;
    }
    QMessageBox box(icon, QString(), text, QMessageBox::Ok, parent);
    // Keeps characters such as angle brackets in a message from being taken for markup.
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(informativeText);
    box.exec();
}

} // namespace

void TelvixLiveWidget::showInformation(const QString &text, const QString &informativeText)
{
    showMessageBox(m_mainWindow.get(), QMessageBox::Information, text, informativeText);
}

void TelvixLiveWidget::showWarning(const QString &text, const QString &informativeText)
{
    showMessageBox(m_mainWindow.get(), QMessageBox::Warning, text, informativeText);
}

void TelvixLiveWidget::showDataPage()
{
    m_tabs->setCurrentIndex(m_dataPageIndex);
}

void TelvixLiveWidget::buildJobBar()
{
    m_jobBar = new QWidget;
    auto *layout = new QHBoxLayout(m_jobBar);
    layout->setContentsMargins(0, 0, 0, 0);
    m_jobLabel = new QLabel;
    m_jobLabel->setTextFormat(Qt::PlainText);
    m_jobLabel->setWordWrap(true);
    auto *dismiss = new QPushButton(tr("Dismiss"));
    layout->addWidget(m_jobLabel, 1);
    layout->addWidget(dismiss);
    // Only passes the wish on to the base class; the bar disappears when hideJob is called.
    connect(dismiss, &QPushButton::clicked, this, &TelvixLive::dismissJob);
    m_mainWindow->statusBar()->addWidget(m_jobBar, 1);
    // Takes room at the window's smallest size only while there is a job.
    m_mainWindow->statusBar()->setSizeGripEnabled(false);
    m_mainWindow->statusBar()->hide();
}

void TelvixLiveWidget::raiseWindow()
{
    // show() alone would leave a minimized window minimized. Raising changes the stacking order,
    // and activating asks for the keyboard focus, which the window system may decline.
    if (m_mainWindow->isMinimized())
        m_mainWindow->showNormal();
    else
        m_mainWindow->show();
    m_mainWindow->raise();
    m_mainWindow->activateWindow();
}

void TelvixLiveWidget::showJob(const QString &description)
{
    m_jobLabel->setText(description);
    // The whole status bar is switched, not just the job bar inside it, so an idle window loses no
    // height to an empty strip.
    m_mainWindow->statusBar()->show();
}

void TelvixLiveWidget::hideJob()
{
    m_mainWindow->statusBar()->hide();
    m_jobLabel->clear();
}

void TelvixLiveWidget::appendToLog(const QString &text)
{
    // Both values go into one arg() call, so a "%1" inside the text is logged as it stands and not
    // replaced.
    m_statusView->appendLine(tr("%1: %2").arg(QLocale().toString(QTime::currentTime(), QLocale::LongFormat), text));
}

// Pauses the preview and the data view while an action of the user is under way. Each true needs a
// later false, or both stay paused.
void TelvixLiveWidget::onOngoingUserAction(bool useraction)
{
    m_preview->setPreviewActive(!useraction);
    m_dataView->setUpdatesActive(!useraction);
}
