// quiv_screenshot: writes what an X server shows as a PNG, for the end-to-end tests of the
// desktop window.
//
//   quiv_screenshot OUT.png              the whole screen
//   quiv_screenshot OUT.png X Y W H      that rectangle of it
//
// It connects to $DISPLAY through Qt's xcb platform and grabs the root window, so what it
// writes is what the server composed, whichever client drew it. Exit status 1 when the
// arguments are wrong or nothing could be grabbed or written.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() != 2 && arguments.size() != 6) {
    std::fputs("usage: quiv_screenshot OUT.png [X Y WIDTH HEIGHT]\n", stderr);
    return 1;
  }
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return 1;
  int x = 0, y = 0, width = -1, height = -1;
  if (arguments.size() == 6) {
    x = arguments[2].toInt();
    y = arguments[3].toInt();
    width = arguments[4].toInt();
    height = arguments[5].toInt();
  }
  QPixmap shot = screen->grabWindow(0, x, y, width, height);
  if (shot.isNull() || !shot.save(arguments[1], "PNG")) return 1;
  return 0;
}
