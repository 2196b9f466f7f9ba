/*
 * Puts a widget window in front of TelvixLive: the base class calls virtual functions to show,
 * place and raise the window, to report messages and jobs and to reach the output choosers, and
 * this class overrides them. Each view or control is a separate object held by unique_ptr. The
 * accessors lend these objects out as plain pointers, which stay valid only as long as this object
 * lives. The tabs, the button and the job bar are kept as raw pointers, since Qt parents own them.
 * The page functions and buildJobBar() split up the building of the window.
 */
#pragma once

#include "telvixlive.h"

#include <memory>

class QIcon;
class QLabel;
class QMainWindow;
class QPushButton;
class QTabWidget;
class QWidget;

namespace Orvand {
class ConnectionControlWidget;
class DataViewWidget;
class DeviceControlWidget;
class OutputClipboardWidget;
class OutputFileChooserWidget;
class OutputFormatChooserWidget;
class OutputPreviewWidget;
class ProtocolWidget;
class RawDataViewWidget;
class StatusViewWidget;
class TrendViewWidget;
} // namespace Orvand

// The main window of Telvix live with its pages "Devices", "Data", "Output options",
// "Status" and "Trend".
class TelvixLiveWidget : public TelvixLive
{
    Q_OBJECT

public:
    explicit TelvixLiveWidget(QCoreApplication *application);
    TelvixLiveWidget(QCoreApplication *application, const QStringList &arguments);
    // Has to be defined where the view classes are complete: they are only forward-declared here,
    // and unique_ptr needs the full type to delete its object.
    ~TelvixLiveWidget() override;

    QMainWindow *mainWindow() const { return m_mainWindow.get(); }
    QTabWidget *tabs() const { return m_tabs; }
    // Lets callers name the data page by its tab index instead of a fixed number, so the order of
    // the pages can change.
    int dataPageIndex() const { return m_dataPageIndex; }
    QPushButton *aboutButton() const { return m_aboutButton; }
    Orvand::ConnectionControlWidget *connectionControl() const { return m_connectionControl.get(); }
    Orvand::DeviceControlWidget *deviceControl() const { return m_deviceControl.get(); }
    Orvand::DataViewWidget *dataView() const { return m_dataView.get(); }
    Orvand::RawDataViewWidget *rawDataView() const { return m_rawDataView.get(); }
    Orvand::OutputClipboardWidget *clipboardOutput() const { return m_clipboardOutput.get(); }
    Orvand::OutputPreviewWidget *preview() const { return m_preview.get(); }
    Orvand::StatusViewWidget *statusView() const { return m_statusView.get(); }
    Orvand::TrendViewWidget *trendView() const { return m_trendView.get(); }
    Orvand::ProtocolWidget *protocol() const { return m_protocol.get(); }

    void showWindow() override;
    void resizeWindow(const QSize &size) override;
    void moveWindow(const QPoint &position) override;
    void setDebugMode(bool debugMode) override;
    QSize windowSize() const override;
    QPoint windowPosition() const override;
    Orvand::OutputFileChooser *outputFileChooser() const override;
    Orvand::OutputFormatChooser *outputFormatChooser() const override;
    void showInformation(const QString &text, const QString &informativeText) override;
    void showWarning(const QString &text, const QString &informativeText) override;
    void showDataPage() override;
    void raiseWindow() override;
    void showJob(const QString &description) override;
    void hideJob() override;
    void appendToLog(const QString &text) override;
    // The bar below the pages while a later start's job is open.
    QWidget *jobBar() const { return m_jobBar; }

public Q_SLOTS:
    // Live views pause while the file output waits for the user.
    virtual void onOngoingUserAction(bool useraction);

private:
    static QIcon installedIcon();
    void buildWindow();
    // Moves and, where it must, shrinks the window into the screen it is mostly on.
    void fitWindowToScreen();
    QWidget *devicesPage();
    QWidget *dataPage();
    QWidget *outputOptionsPage();
    QWidget *statusPage();
    void buildJobBar();

    // Declared before the views, so it is destroyed after them: members go in reverse order.
    // Moving it further down would let the window delete its child widgets while the views still
    // exist.
    std::unique_ptr<QMainWindow> m_mainWindow;
    QTabWidget *m_tabs; // central widget of m_mainWindow
    std::unique_ptr<Orvand::ConnectionControlWidget> m_connectionControl;
    std::unique_ptr<Orvand::DeviceControlWidget> m_deviceControl;
    QPushButton *m_aboutButton; // on the devices page
    std::unique_ptr<Orvand::DataViewWidget> m_dataView;
    std::unique_ptr<Orvand::RawDataViewWidget> m_rawDataView;
    std::unique_ptr<Orvand::OutputClipboardWidget> m_clipboardOutput;
    std::unique_ptr<Orvand::OutputFileChooserWidget> m_fileChooser;
    std::unique_ptr<Orvand::OutputFormatChooserWidget> m_formatChooser;
    std::unique_ptr<Orvand::OutputPreviewWidget> m_preview;
    std::unique_ptr<Orvand::StatusViewWidget> m_statusView;
    // Its destructor deletes its page through a QPointer, which turns null if a parent widget has
    // deleted the page earlier, so either order of destruction works.
    std::unique_ptr<Orvand::TrendViewWidget> m_trendView;
    std::unique_ptr<Orvand::ProtocolWidget> m_protocol;
    int m_dataPageIndex = 0;
    // Null until the bar is built, and so is what jobBar() returns until then.
    QWidget *m_jobBar = nullptr;    // in m_mainWindow's status bar
    QLabel *m_jobLabel = nullptr;   // in m_jobBar
};
