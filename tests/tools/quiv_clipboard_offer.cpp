// quiv_clipboard_offer: another X client that owns the clipboard with several targets at
// once, which xclip cannot do (it offers one), for the end-to-end tests of the clipboard
// history: an item with text and the KDE password hint, say.
//
//   quiv_clipboard_offer text/plain=hello x-kde-passwordManagerHint=secret
//
// Each argument is MIME-TYPE=VALUE. It prints "ready" once it owns the clipboard and
// serves it until it is killed or another client takes the clipboard over. Exit status 1
// for a malformed argument or when it cannot take the clipboard.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication application(argc, argv);
  auto* data = new QMimeData;
  const QStringList arguments = QCoreApplication::arguments().mid(1);
  for (const auto& argument : arguments) {
    const auto equals = argument.indexOf(QLatin1Char('='));
    if (equals <= 0) {
      std::fputs("usage: quiv_clipboard_offer MIME-TYPE=VALUE...\n", stderr);
      return 1;
    }
    data->setData(argument.left(equals), argument.mid(equals + 1).toUtf8());
  }
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setMimeData(data, QClipboard::Clipboard);
  if (!clipboard->ownsClipboard()) return 1;
  QObject::connect(clipboard, &QClipboard::changed, [clipboard](QClipboard::Mode mode) {
    if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard()) QCoreApplication::quit();
  });
  std::puts("ready");
  std::fflush(stdout);
  return application.exec();
}
