#include "toolkit/form.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QApplication>
#include <QDBusConnection>
#include <QFontDatabase>
#include <QIcon>
#include <QMessageBox>
#include <QResource>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#include <utility>

#include "toolkit/picture_decode.h"
#include "toolkit/units.h"
#include "toolkit/widgets_p.h"

namespace tk {

namespace {

QString qs(std::string_view s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

// An embedded file's bytes; in place when the resource is stored as it is (the pictures, the
// movie), so that no copy lands on the heap.
struct Asset {
  QByteArray bytes;
  bool inPlace = false;
};

Asset readAsset(std::string_view file) {
  const QResource r(QStringLiteral(":/assets/") + qs(file));
  if (!r.isValid()) {
    qWarning("embedded file %.*s is missing", int(file.size()), file.data());
    return {};
  }
  if (r.compressionAlgorithm() == QResource::NoCompression)
    return {QByteArray::fromRawData(reinterpret_cast<const char*>(r.data()), qsizetype(r.size())),
            true};
  return {r.uncompressedData(), false};
}

// A decoded picture is kept in the form the screen uses; its file's bytes, read in place from
// the program file, need not stay resident beside it. The kernel takes back the whole pages
// among them and, were they read again, maps them in from the file once more.
void releasePages(const char* begin, const char* end) {
  const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
  const uintptr_t first = (uintptr_t(begin) + page - 1) & ~(page - 1);
  const uintptr_t last = uintptr_t(end) & ~(page - 1);
  if (first < last) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

// Decodes pictures on all cores; the caller builds controls meanwhile and joins. The working
// threads touch nothing of Qt's but the pictures they make, so that they may run before the
// application object exists: the files are looked up here, by the caller.
class PictureDecoder {
 public:
  explicit PictureDecoder(const std::vector<std::string_view>& files) : images_(files.size()) {
    for (std::string_view f : files) {
      assets_.push_back(readAsset(f));
      if (!assets_.back().inPlace) continue;
      const char* b = assets_.back().bytes.constData();
      const char* e = b + assets_.back().bytes.size();
      span_ = {span_.first ? std::min(span_.first, b) : b, std::max(span_.second, e)};
    }
    const unsigned n = std::clamp<unsigned>(std::thread::hardware_concurrency(), 1,
                                            unsigned(std::max<size_t>(files.size(), 1)));
    // A working thread faults in memory for its pictures, which holds up the making of the
    // next thread's stack: all are made first, then all start.
    for (unsigned i = 0; i < n; ++i)
      threads_.emplace_back([this] {
        go_.wait(false);
        work();
      });
    go_ = true;
    go_.notify_all();
  }
  ~PictureDecoder() { join(); }
  PictureDecoder(const PictureDecoder&) = delete;
  PictureDecoder& operator=(const PictureDecoder&) = delete;

  std::vector<QImage>& images() {
    join();
    return images_;
  }
  // Where the files' bytes lie in the program file, for releasePages().
  std::pair<const char*, const char*> span() const { return span_; }

 private:
  void work() {
    for (size_t i; (i = next_.fetch_add(1)) < assets_.size();) {
      const Asset& asset = assets_[i];
      // In the screen's format here, once, rather than converted at every paint.
      images_[i] = decodePicture(asset.bytes);
      if (asset.inPlace)
        releasePages(asset.bytes.constData(), asset.bytes.constData() + asset.bytes.size());
    }
  }
  void join() {
    for (std::thread& t : threads_) t.join();
    threads_.clear();
  }

  std::vector<Asset> assets_;
  std::vector<QImage> images_;
  std::pair<const char*, const char*> span_{nullptr, nullptr};
  std::atomic<size_t> next_{0};
  std::atomic<bool> go_{false};
  std::vector<std::thread> threads_;
};

std::vector<std::string_view> pictureFiles(const Definition& definition) {
  std::vector<std::string_view> files;
  for (const ControlRecord& r : definition.controls)
    if (r.kind == Kind::PictureBox && r.picture) files.push_back(*r.picture);
  return files;
}

// The pictures of the definition preload() was last called for, being decoded.
struct Preloaded {
  std::mutex mutex;
  const Definition* definition = nullptr;
  std::unique_ptr<PictureDecoder> decoder;
};

Preloaded& preloaded() {
  static Preloaded p;
  return p;
}

}  // namespace

void Form::preload(const Definition& definition) {
  auto decoder = std::make_unique<PictureDecoder>(pictureFiles(definition));
  Preloaded& p = preloaded();
  const std::lock_guard lock(p.mutex);
  p.decoder = std::move(decoder);
  p.definition = &definition;
}

void ComponentRegistry::add(std::string progId, ComponentFactory factory) {
  factories_[std::move(progId)] = std::move(factory);
}

const ComponentFactory* ComponentRegistry::find(std::string_view progId) const {
  auto it = factories_.find(progId);
  return it == factories_.end() ? nullptr : &it->second;
}

void defaultErrorReaction(const RuntimeError& error) {
  const QString text = runtimeErrorMessage(error);
  std::fprintf(stderr, "%s\n",
               qPrintable(QString(text).replace(QStringLiteral("\n\n"), QStringLiteral(" "))));
  QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), text,
                  QMessageBox::Ok);
  box.exec();
  QCoreApplication::exit(1);
}

struct Form::Impl {
  explicit Impl(const Definition& d) : definition(d) {}
  const Definition& definition;
  std::unique_ptr<FormWindow> window;
  std::vector<std::unique_ptr<Control>> owned;
  std::vector<Control*> controls;
  std::map<std::pair<std::string, Event>, Handler, std::less<>> handlers;
  std::vector<Binding> bindings;
  ErrorReaction reaction = defaultErrorReaction;
  bool loaded = false;
  bool ended = false;
  // Nothing waits for these: whatever needs the bus or the fonts waits on Qt's side.
  std::jthread bus;
  std::jthread fonts;
  std::jthread trim;
  // Stored blocks read in place: their components have taken what they need once shown.
  std::vector<QByteArray> readInPlace;
};

Form::Form(const Definition& definition, const ComponentRegistry& components)
    : d_(std::make_unique<Impl>(definition)) {
  const FormRecord& fr = definition.form;

  // Decoding overlaps with making the controls: it is under way where preload() was called,
  // and starts here, before anything else, where not.
  std::unique_ptr<PictureDecoder> started;
  {
    Preloaded& p = preloaded();
    const std::lock_guard lock(p.mutex);
    if (p.definition == &definition) started = std::move(p.decoder);
    p.definition = nullptr;
    p.decoder.reset();
  }
  if (!started) started = std::make_unique<PictureDecoder>(pictureFiles(definition));
  PictureDecoder& decoder = *started;
  // The first window shown asks for the desktop's accessibility bus, and waits for the
  // session bus connection: made here, on a thread of its own, it is ready by then.
  d_->bus = std::jthread([] { QDBusConnection::sessionBus(); });
  // Fonts are matched against the whole font database, which is read once per process, at the
  // first text drawn or measured: it is read here, while the controls are made.
  d_->fonts = std::jthread([] { QFontDatabase::families(); });

  auto* window = new FormWindow(fr.backColor);
  d_->window.reset(window);
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint;
  if (fr.maxButton) flags |= Qt::WindowMaximizeButtonHint;
  window->setWindowFlags(flags);
  window->setWindowTitle(qs(fr.caption));
  const QSize client(twipsToPixels(fr.clientWidth), twipsToPixels(fr.clientHeight));
  if (fr.borderStyle == 2)
    window->resize(client);
  else
    window->setFixedSize(client);
  window->setFont(makeFont(fr.font));
  if (!fr.icon.empty()) {
    const QImage icon = decodeIconImage(readAsset(fr.icon).bytes);
    if (!icon.isNull()) window->setWindowIcon(QIcon(QPixmap::fromImage(icon)));
  }

  std::map<std::string_view, QCursor> cursors;  // one decode per file
  auto cursorFor = [&](std::string_view file) -> const QCursor* {
    auto it = cursors.find(file);
    if (it == cursors.end()) {
      std::optional<QCursor> c = cursorFromCur(readAsset(file).bytes);
      if (!c) return nullptr;
      it = cursors.emplace(file, *c).first;
    }
    return &it->second;
  };

  std::vector<PictureWidget*> pictureWidgets;
  for (const ControlRecord& r : definition.controls) {
    Control* container = nullptr;
    QWidget* parent = window;
    int offset = 0;
    if (r.container.name != fr.name) {
      container = find(r.container.name, r.container.index);
      if (!container)
        throw std::logic_error("container of " + std::string(r.name) + " is not built before it");
      parent = container->widget();
      if (container->kind() == Kind::PictureBox)
        offset = static_cast<PictureWidget*>(parent)->border();
    }

    std::unique_ptr<Control> control;
    QWidget* w = nullptr;
    switch (r.kind) {
      case Kind::PictureBox: {
        auto* c = new PictureBox(*this, r, container);
        control.reset(c);
        const int border =
            r.borderStyle.value_or(1) == 1 ? (r.appearance.value_or(1) == 0 ? 1 : 2) : 0;
        auto* pw = new PictureWidget(*this, *c, parent, r.backColor.value_or(syscolor::kButtonFace),
                                     border, border == 2);
        pictureWidgets.push_back(r.picture ? pw : nullptr);
        w = pw;
        break;
      }
      case Kind::Frame:
        control.reset(new Frame(*this, r, container));
        w = new FrameWidget(parent, r.backColor.value_or(syscolor::kButtonFace));
        break;
      case Kind::CommandButton: {
        auto* c = new CommandButton(*this, r, container);
        control.reset(c);
        auto* bw =
            new ButtonWidget(parent, qs(r.caption.value_or("")),
                             r.backColor.value_or(syscolor::kButtonFace), r.style.value_or(0) == 1);
        QObject::connect(bw, &QPushButton::clicked, bw,
                         [this, c] { raiseEvent(*c, Event::Click); });
        w = bw;
        break;
      }
      case Kind::Label: {
        control.reset(new Label(*this, r, container));
        w = new LabelWidget(parent, qs(r.caption.value_or("")),
                            r.backColor.value_or(syscolor::kButtonFace),
                            r.foreColor.value_or(syscolor::kButtonText), r.alignment.value_or(0));
        break;
      }
      case Kind::HScrollBar: {
        auto* c = new HScrollBar(*this, r, container);
        control.reset(c);
        auto* sw = new ScrollWidget(parent);
        sw->setRange(0, r.max.value_or(32767));
        sw->setSingleStep(1);
        sw->setPageStep(1);
        sw->setValue(0);
        QObject::connect(sw, &QScrollBar::valueChanged, sw,
                         [this, c] { raiseEvent(*c, Event::Change); });
        w = sw;
        break;
      }
      case Kind::ActiveX: {
        auto* c = new ActiveXControl(*this, r, container);
        control.reset(c);
        w = new QWidget(parent);
        w->setFocusPolicy(Qt::NoFocus);
        if (const ComponentFactory* make = components.find(r.progId.value_or(""))) {
          const Asset state = r.storedState ? readAsset(*r.storedState) : Asset();
          if (state.inPlace) d_->readInPlace.push_back(state.bytes);
          c->component_ = (*make)(w, state.bytes);
          if (c->component_) {
            c->component_->setGeometry(0, 0, twipsToPixels(r.width), twipsToPixels(r.height));
            c->component_->show();
          }
        }
        break;
      }
      case Kind::Form:
        throw std::logic_error("a form inside a form");
    }
    w->setObjectName(r.index >= 0 ? qs(r.name) + QLatin1Char('(') + QString::number(r.index) +
                                        QLatin1Char(')')
                                  : qs(r.name));
    w->setGeometry(twipsToPixels(r.left) + offset, twipsToPixels(r.top) + offset,
                   twipsToPixels(r.width), twipsToPixels(r.height));
    if (r.font) w->setFont(makeFont(*r.font));
    if (r.mousePointer.value_or(0) == 99 && r.mouseIcon)
      if (const QCursor* cursor = cursorFor(*r.mouseIcon)) w->setCursor(*cursor);
    control->setWidget(w);
    w->setVisible(control->visible_);
    d_->controls.push_back(control.get());
    d_->owned.push_back(std::move(control));
  }

  // Pictures, and the sizes AutoSize gives: the picture plus the border on each side.
  std::vector<QImage>& images = decoder.images();
  size_t next = 0;
  size_t boxIndex = 0;
  for (Control* c : d_->controls) {
    if (c->kind() != Kind::PictureBox) continue;
    PictureWidget* pw = pictureWidgets[boxIndex++];
    if (!pw) continue;
    QImage& image = images[next++];
    if (image.isNull()) {
      qWarning("picture of %.*s cannot be read", int(c->name().size()), c->name().data());
      continue;
    }
    pw->setPicture(std::move(image));
    if (c->record().autoSize.value_or(false))
      pw->resize(pw->picture().width() + 2 * pw->border(),
                 pw->picture().height() + 2 * pw->border());
  }

  // Pages shared by two files, or mapped in around another file's, go now that all are done.
  releasePages(decoder.span().first, decoder.span().second);
  // The decoders' working memory (libjpeg's tables and buffers) is free now but still resident
  // in their threads' heaps: it goes back to the kernel while the window is shown.
  d_->trim = std::jthread([] { malloc_trim(0); });

  // Qt puts the last created sibling on top; the definition wants the first stored there.
  // Labels are painted on their container's surface, so they lie beneath every sibling.
  std::vector<Control*> reversed(d_->controls.rbegin(), d_->controls.rend());
  for (Control* c : reversed)
    if (c->kind() != Kind::Label) c->widget()->raise();
  for (Control* c : d_->controls)
    if (c->kind() == Kind::Label) c->widget()->lower();

  // One tab order over the whole window, by tab index.
  QWidget* previous = nullptr;
  for (Control* c : tabOrder()) {
    QWidget* w = c->kind() == Kind::ActiveX && static_cast<ActiveXControl*>(c)->component()
                     ? static_cast<ActiveXControl*>(c)->component()
                     : c->widget();
    if (w->focusPolicy() == Qt::NoFocus) continue;
    if (previous) QWidget::setTabOrder(previous, w);
    previous = w;
  }
}

Form::~Form() = default;

std::string_view Form::name() const { return d_->definition.form.name; }

Handle Form::hWnd() const { return Handle(d_->window->winId()); }

QWidget* Form::widget() const { return d_->window.get(); }

void Form::load() {
  if (d_->loaded) return;
  d_->loaded = true;
  raiseFormEvent(Event::Load);
}

void Form::show() {
  load();
  const FormRecord& fr = d_->definition.form;
  d_->window->setGeometry(
      QRect(QPoint(twipsToPixels(fr.clientLeft), twipsToPixels(fr.clientTop)), d_->window->size()));
  d_->window->show();
  for (const QByteArray& block : d_->readInPlace)
    releasePages(block.constData(), block.constData() + block.size());
  d_->readInPlace.clear();
  for (Control* c : tabOrder()) {
    if (c->canTakeFocus()) {
      QWidget* w =
          c->kind() == Kind::ActiveX ? static_cast<ActiveXControl*>(c)->component() : c->widget();
      w->setFocus(Qt::OtherFocusReason);
      break;
    }
  }
}

const std::vector<Control*>& Form::controls() const { return d_->controls; }

std::vector<Control*> Form::children(const Control* container) const {
  std::vector<Control*> out;
  for (Control* c : d_->controls)
    if (c->container() == container) out.push_back(c);
  return out;
}

std::vector<Control*> Form::tabOrder() const {
  std::vector<Control*> out = d_->controls;
  std::stable_sort(out.begin(), out.end(), [](const Control* a, const Control* b) {
    return a->tabIndex() < b->tabIndex();
  });
  return out;
}

Control* Form::find(std::string_view name, int16_t index) const {
  for (Control* c : d_->controls)
    if (c->name() == name && c->record().index == index) return c;
  return nullptr;
}

std::map<int16_t, Control*> Form::arrayMembers(std::string_view name) const {
  std::map<int16_t, Control*> out;
  for (Control* c : d_->controls)
    if (c->name() == name && c->isArrayMember()) out.emplace(c->record().index, c);
  return out;
}

void Form::bind(std::string_view control, Event event, Handler handler) {
  d_->handlers[{std::string(control), event}] = std::move(handler);
  d_->bindings.push_back({std::string(control), event});
}

std::vector<Form::Binding> Form::bindings() const { return d_->bindings; }

void Form::raiseEvent(const Control& control, Event event) {
  // Array members share their array's handler.
  deliver(control.name(), event);
}

void Form::raiseFormEvent(Event event) { deliver(name(), event); }

void Form::deliver(std::string_view name, Event event) {
  if (d_->ended) return;
  auto it = d_->handlers.find(std::pair<std::string, Event>(std::string(name), event));
  if (it == d_->handlers.end()) return;
  try {
    it->second();
  } catch (const RuntimeError& e) {
    d_->ended = true;
    d_->reaction(e);
  }
}

void Form::setErrorReaction(ErrorReaction reaction) { d_->reaction = std::move(reaction); }

}  // namespace tk
