#pragma once

#include <QString>
#include <QTranslator>

namespace TelvixApplication {

// Installs Qt's own catalogues, the English plural forms and the project catalogue
// of the language (the system locale's when empty) for as long as it lives.
// Later catalogues take precedence over earlier ones.
class TranslationLoader
{
public:
    explicit TranslationLoader(const QString &language = QString());
    TranslationLoader(const TranslationLoader &) = delete;
    TranslationLoader &operator=(const TranslationLoader &) = delete;

private:
    QTranslator m_qtBase;
    QTranslator m_qtConnectivity;
    QTranslator m_english;
    QTranslator m_language;
};

} // namespace TelvixApplication
