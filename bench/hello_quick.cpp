// A hello-world Qt Quick window, the yardstick for the app's start-up time and
// idle CPU: same Qt, same build flags, nothing of the app.
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQmlEngine engine;
    QQuickWindow window;
    window.resize(400, 820);
    window.setColor(Qt::white);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nText { text: \"Hello\"; anchors.centerIn: parent }", QUrl());
    auto *item = qobject_cast<QQuickItem *>(component.create());
    if (!item)
        return 1;
    item->setParentItem(window.contentItem());
    if (app.arguments().contains(QStringLiteral("--quit-after-first-frame")))
        QObject::connect(&window, &QQuickWindow::frameSwapped, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    window.show();
    return app.exec();
}
