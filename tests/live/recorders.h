/*
 * Stands in for the file and format choosers where no window can be shown. The base classes call
 * the overridden methods, which append to public lists or return dialogAnswer; a test sets that
 * answer beforehand and reads the lists afterwards.
 */
#pragma once

// Test subclasses of the output chain's logic classes: they record what the widgets
// would show and answer the dialogs from a prepared value.

#include "outputfilechooser.h"
#include "outputformatchooser.h"

#include <QStringList>

class RecordingFileChooser : public Orvand::OutputFileChooser
{
    Q_OBJECT

public:
    using OutputFileChooser::OutputFileChooser;

    QString askSaveFileName(const QString &proposal) override
    {
        proposals.append(proposal);
        return dialogAnswer;
    }
    void showInformation(const QString &text, const QString &informativeText) override
    {
        // Both message kinds share one list, so their order is kept.
        messages.append(QStringLiteral("information|%1|%2").arg(text, informativeText));
    }
    void showCritical(const QString &text, const QString &informativeText) override
    {
        messages.append(QStringLiteral("critical|%1|%2").arg(text, informativeText));
    }

    QString dialogAnswer;
    QStringList proposals;
    QStringList messages;
};

class RecordingFormatChooser : public Orvand::OutputFormatChooser
{
    Q_OBJECT

public:
    explicit RecordingFormatChooser(Orvand::DataModelConverterManager *converterManager)
        : OutputFormatChooser(converterManager)
    {
        // Called here and not left to the base constructor, because virtual calls reach the
        // overrides below only once this class is being constructed.
        offerFormats();
    }

    void setUsereditable(bool editable) override { usereditable = editable; }
    void addFormat(const QString &name, const QString &description) override
    {
        formats.append(QStringLiteral("%1|%2").arg(name, description));
    }
    void setCurrentFormatIndex(int index) override
    {
        // An index outside the recorded formats is ignored and the previous one stays, so formats
        // must be added before one is selected.
        if (index >= 0 && index < formats.size())
            currentIndex = index;
    }

    bool usereditable = true;
    QStringList formats;
    int currentIndex = -1;
};
