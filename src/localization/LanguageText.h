#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tvx {

// A text of the current language file for what no label shows: accessible
// names, captions of a panel that opens without a relabelling. It follows
// every change of the language file at once, shown or not.
class LanguageText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY textChanged)
    // The layout text, shown while the language file lacks the key.
    Q_PROPERTY(QString fallback READ fallback WRITE setFallback NOTIFY textChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
public:
    explicit LanguageText(QObject *parent = nullptr);

    QString key() const { return m_key; }
    void setKey(const QString &key);
    QString fallback() const { return m_fallback; }
    void setFallback(const QString &fallback);
    QString text() const;

signals:
    void textChanged();

private:
    QString m_key;
    QString m_fallback;
};

} // namespace tvx
