#pragma once

#include "LibraryModel.h"
#include "LocalizedScene.h"
#include "UiHandles.h"

#include <QHash>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace tvx {

// The documents saved on this device: every saved PDF grouped by product,
// a search inside them that answers as the user types, and the reader that
// shows a document at the page of a hit. Works offline.
class LibrarySceneManager : public tvx::LocalizedScene
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *rows READ rows CONSTANT)
    Q_PROPERTY(bool searching READ searching NOTIFY rowsChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY rowsChanged)
    Q_PROPERTY(bool viewerOpen READ viewerOpen NOTIFY viewerChanged)
    Q_PROPERTY(QUrl viewerSource READ viewerSource NOTIFY viewerChanged)
    Q_PROPERTY(int viewerPage READ viewerPage NOTIFY viewerChanged)
    Q_PROPERTY(QString viewerWords READ viewerWords NOTIFY viewerChanged)
    Q_PROPERTY(QString viewerTitle READ viewerTitle NOTIFY viewerChanged)
    Q_PROPERTY(QString outdatedText READ outdatedText NOTIFY textsChanged)
    Q_PROPERTY(QString unsearchableText READ unsearchableText NOTIFY textsChanged)

public:
    explicit LibrarySceneManager(QObject *parent = nullptr);

    InputField ifLibrarySearch{this, "ifLibrarySearch"};

    void start() override;

    // The hits for `text`; the whole list again when it holds no word.
    Q_INVOKABLE void Search(const QString &text);
    // Opens the document of row `row` in the reader, at its hit's page.
    Q_INVOKABLE void OpenDocument(int row);
    // Opens the saved document at `path` (from another screen), at its first page.
    void OpenPath(const QString &path);
    Q_INVOKABLE void CloseViewer();
    Q_INVOKABLE void OpenInAnotherApp();
    Q_INVOKABLE void ShareDocument();

    // The rows' texts in the app's language.
    static LibraryTexts textsFor(std::function<QString(const QString &)> productName);

    QObject *rows() { return &m_rows; }
    LibraryModel &model() { return m_rows; }
    bool searching() const { return !m_query.isEmpty(); }
    QString emptyText() const;
    bool viewerOpen() const { return m_viewer.has_value(); }
    QUrl viewerSource() const;
    int viewerPage() const { return m_viewer ? m_viewer->page : 0; }
    QString viewerWords() const;
    QString viewerTitle() const { return m_viewer ? m_viewer->title : QString(); }
    QString outdatedText() const;
    QString unsearchableText() const;

signals:
    void rowsChanged();
    void viewerChanged();
    void textsChanged();

private:
    void Refresh();
    void ShowRows();
    QString text(const char *key, const char *fallback) const;
    LibraryTexts texts() const;
    void Show(const LibraryRow &row);

    LibraryModel m_rows;
    QString m_query;
    QHash<QString, QString> m_productNames;
    QList<LibraryEntry> m_entries;
    std::optional<LibraryRow> m_viewer;
    QTimer m_refresh;
};

} // namespace tvx
