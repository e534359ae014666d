// window-probe: drives a real X11 window from outside as a window manager and a player would.
// Steps run in order: manager (wait for a window manager) | find TITLE | focus | other | minimise | restore | resize W H | key NAME |
// click X Y | wheel X Y NOTCHES (window pixels; notches > 0 towards the player) |
// close | shot FILE.png | sleep S | expect-size W H | expect-icon | expect-class NAME. Asks go
// through the window manager, as a taskbar's would.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/bitmap.h"
#include "platform/image_io.h"

namespace {

Display* display = nullptr;
Window target = 0;
std::string targetTitle;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "window-probe: %s\n", what.c_str());
  std::exit(1);
}

// A window that goes while it is looked at (SDL may make its window anew for its renderer).
int IgnoreGoneWindows(Display*, XErrorEvent* e) {
  if (e->error_code == BadWindow) return 0;
  char text[256];
  XGetErrorText(display, e->error_code, text, sizeof text);
  Fail(std::string("X error: ") + text);
}

Window FindByTitle(Window at, const std::string& title) {
  char* name = nullptr;
  if (XFetchName(display, at, &name) && name) {
    const bool match = title == name;
    XFree(name);
    if (match) return at;
  }
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, at, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) found = FindByTitle(children[i], title);
  if (children) XFree(children);
  return found;
}

// A request to the window manager about the target window (EWMH / ICCCM client messages).
void AskManager(const char* message, long a = 0, long b = 0, long c = 0) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = target;
  e.xclient.message_type = XInternAtom(display, message, False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = a;
  e.xclient.data.l[1] = b;
  e.xclient.data.l[2] = c;
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(display);
}

// Another program's window taking the focus, as when the player turns to something else.
void FocusAnother() {
  static Window other = 0;
  if (!other) {
    other = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 200, 200, 0, 0, 0);
    XStoreName(display, other, "another program");
    XMapRaised(display, other);
    XSync(display, False);
  }
  const Window game = target;
  target = other;
  AskManager("_NET_ACTIVE_WINDOW", 2, CurrentTime);  // 2: from a pager or taskbar
  target = game;
}

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

bool Exists(Window w) {
  XWindowAttributes a{};
  return w && XGetWindowAttributes(display, w, &a);
}

// The one that stays: the same window found for half a second.
void Find(const std::string& title) {
  targetTitle = title;
  target = 0;
  int seen = 0;
  for (int tries = 0; seen < 10 && tries < 400; ++tries, Sleep(0.05)) {
    const Window w = FindByTitle(DefaultRootWindow(display), title);
    seen = w && w == target ? seen + 1 : 0;
    target = w;
  }
  if (seen < 10) Fail("no window \"" + title + "\" that stays");
}

// SDL may make its window anew (for its renderer) after it first shows: follow it.
void KeepTarget() {
  if (!Exists(target)) Find(targetTitle);
}

void SendKeyEvent(KeySym sym, int type, unsigned state) {
  XKeyEvent e{};
  e.display = display;
  e.window = target;
  e.root = DefaultRootWindow(display);
  e.same_screen = True;
  e.keycode = XKeysymToKeycode(display, sym);
  e.state = state;
  e.type = type;
  XSendEvent(display, target, True, KeyPressMask | KeyReleaseMask, reinterpret_cast<XEvent*>(&e));
}

// "F11", "Escape", or "alt+Return": Alt held down around the key, as fingers do it.
void SendKey(const std::string& name) {
  const bool alt = name.rfind("alt+", 0) == 0;
  const KeySym sym = XStringToKeysym((alt ? name.substr(4) : name).c_str());
  if (sym == NoSymbol) Fail("unknown key " + name);
  if (alt) SendKeyEvent(XK_Alt_L, KeyPress, 0);
  SendKeyEvent(sym, KeyPress, alt ? Mod1Mask : 0);
  SendKeyEvent(sym, KeyRelease, alt ? Mod1Mask : 0);
  if (alt) SendKeyEvent(XK_Alt_L, KeyRelease, Mod1Mask);
  XFlush(display);
}

// Button 1 pressed and released, or the wheel's buttons 4 (away) and 5 (towards the player).
void SendButton(int x, int y, unsigned button) {
  // SDL takes a button's place from the last motion, as a real pointer gets there first.
  XMotionEvent m{};
  m.type = MotionNotify;
  m.display = display;
  m.window = target;
  m.root = DefaultRootWindow(display);
  m.same_screen = True;
  m.x = x;
  m.y = y;
  XSendEvent(display, target, True, PointerMotionMask, reinterpret_cast<XEvent*>(&m));
  XButtonEvent e{};
  e.display = display;
  e.window = target;
  e.root = DefaultRootWindow(display);
  e.same_screen = True;
  e.x = x;
  e.y = y;
  e.button = button;
  for (int type : {ButtonPress, ButtonRelease}) {
    e.type = type;
    e.state = type == ButtonRelease ? (Button1Mask << (button - 1)) : 0;
    XSendEvent(display, target, True, ButtonPressMask | ButtonReleaseMask, reinterpret_cast<XEvent*>(&e));
  }
  XFlush(display);
}

void Close() {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = target;
  e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, target, False, NoEventMask, &e);
  XFlush(display);
}

void Shot(const std::string& file) {
  XWindowAttributes a{};
  XGetWindowAttributes(display, target, &a);
  XImage* image = XGetImage(display, target, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  if (!image) Fail("cannot read the window's pixels");
  platform::Bitmap b(a.width, a.height);
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      std::uint8_t* out = b.At(x, y);
      out[0] = (p >> 16) & 0xff;
      out[1] = (p >> 8) & 0xff;
      out[2] = p & 0xff;
      out[3] = 0xff;
    }
  XDestroyImage(image);
  std::string error;
  if (!platform::SavePng(b, file, &error)) Fail(error);
}

void ExpectSize(int w, int h) {
  for (int i = 0; i < 100; ++i) {
    XWindowAttributes a{};
    XGetWindowAttributes(display, target, &a);
    if (a.width == w && a.height == h) return;
    if (i == 99) Fail("the window is " + std::to_string(a.width) + " x " + std::to_string(a.height));
    Sleep(0.05);
  }
}

void ExpectIcon() {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
  // The game sets it once its assets are open, a moment after the window appears.
  for (int tries = 0;; ++tries, Sleep(0.05)) {
    if (XGetWindowProperty(display, target, icon, 0, 2, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success && count >= 2)
      break;
    if (data) XFree(data);
    data = nullptr;
    if (tries == 100) Fail("the window has no icon");
    KeepTarget();
  }
  const long* size = reinterpret_cast<long*>(data);
  std::printf("icon %ld x %ld\n", size[0], size[1]);
  XFree(data);
}

void ExpectClass(const std::string& name) {
  XClassHint hint{};
  if (!XGetClassHint(display, target, &hint)) Fail("the window has no class");
  const std::string got = hint.res_class ? hint.res_class : "";
  XFree(hint.res_name);
  XFree(hint.res_class);
  if (got != name) Fail("the window's class is " + got);
}

}  // namespace

int main(int argc, char** argv) {
  display = XOpenDisplay(nullptr);
  if (!display) Fail("no display");
  XSetErrorHandler(IgnoreGoneWindows);
  std::vector<std::string> args(argv + 1, argv + argc);
  auto number = [&](size_t i) {
    if (i >= args.size()) Fail("missing number after " + args[i - 1]);
    return std::atof(args[i].c_str());
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& step = args[i];
    if (step != "find" && step != "sleep" && step != "manager") {
      if (!target) Fail(step + " before find");
      KeepTarget();
    }
    if (step == "manager") {
      const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
      for (int tries = 0;; ++tries, Sleep(0.05)) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &after, &data);
        if (data) XFree(data);
        if (count == 1) break;
        if (tries == 200) Fail("no window manager came up");
      }
    } else if (step == "find") {
      Find(i + 1 < args.size() ? args[++i] : "");
    } else if (step == "focus") {
      AskManager("_NET_ACTIVE_WINDOW", 2, CurrentTime);
    } else if (step == "other") {
      FocusAnother();
    } else if (step == "minimise") {
      XIconifyWindow(display, target, DefaultScreen(display));
    } else if (step == "restore") {
      XMapRaised(display, target);
      AskManager("_NET_ACTIVE_WINDOW", 2, CurrentTime);
    } else if (step == "resize") {
      XResizeWindow(display, target, static_cast<unsigned>(number(i + 1)), static_cast<unsigned>(number(i + 2)));
      i += 2;
    } else if (step == "key") {
      SendKey(i + 1 < args.size() ? args[++i] : "");
    } else if (step == "click") {
      SendButton(static_cast<int>(number(i + 1)), static_cast<int>(number(i + 2)), Button1);
      i += 2;
    } else if (step == "wheel") {
      const int notches = static_cast<int>(number(i + 3));
      for (int n = 0; n < std::abs(notches); ++n)
        SendButton(static_cast<int>(number(i + 1)), static_cast<int>(number(i + 2)), notches > 0 ? Button5 : Button4);
      i += 3;
    } else if (step == "close") {
      Close();
    } else if (step == "shot") {
      if (++i >= args.size()) Fail("shot needs a file");
      XSync(display, False);
      Shot(args[i]);
    } else if (step == "sleep") {
      Sleep(number(++i));
    } else if (step == "expect-size") {
      ExpectSize(static_cast<int>(number(i + 1)), static_cast<int>(number(i + 2)));
      i += 2;
    } else if (step == "expect-icon") {
      ExpectIcon();
    } else if (step == "expect-class") {
      if (++i >= args.size()) Fail("expect-class needs a name");
      ExpectClass(args[i]);
    } else {
      Fail("unknown step " + step);
    }
    XSync(display, False);
  }
  XCloseDisplay(display);
  return 0;
}
