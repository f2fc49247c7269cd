/*
 * Builds modal message, question and input dialogs at run time and hands back a result code or the
 * reply as text. An input dialog takes one of two builders: one leaves placing to the layout
 * layer, the other computes positions itself. Both create their main control through
 * NewInputControl, keep what they need in InputControls and read it with InputReply once the form
 * was confirmed. They clear the reply first, so a cancelled dialog leaves it empty. The forms are
 * local objects that own their widgets, so the controls must be read before the builder returns.
 */
#include "controls/dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <algorithm>
#include <vector>

#include "controls/advanced_memo.h"
#include "controls/raw_panel.h"
#include "core/primitives.h"
#include "core/split.h"
#include "core/textshape.h"
#include "platform/gui/canvas.h"
#include "platform/gui/layout.h"

namespace orv {

// Called with the finished dialog right before it is executed, by TRunTimeForm::Run and by
// QuestionBox, so it can receive a message box as well as a run-time form. An empty hook is
// skipped.
std::function<void(QDialog& form)> RunTimeFormHook;

namespace {

using gui::Props;
using gui::TAlign;
using gui::ToQ;

// A run-time form: a dialog whose content is laid out by the layer on one root control.
class TRunTimeForm : public QDialog {
 public:
  // The window active at this moment becomes the parent, which may be none. The root control is a
  // child of the form and is deleted with it.
  explicit TRunTimeForm(std::string_view title) : QDialog(QApplication::activeWindow()) {
    setWindowTitle(ToQ(title));
    setWindowFlags((windowFlags() | Qt::WindowStaysOnTopHint) & ~Qt::WindowContextHelpButtonHint);
    root_ = new gui::TWinControl(this);
  }
  gui::TWinControl* Root() const { return root_; }

  // Every button ends the form through done with its own result, which exec then returns to Run.
  // isCancel only registers the button for Escape, and ok only selects the icon, so neither
  // changes the result code.
  QPushButton* AddButton(QWidget* parent, std::string_view caption, int result, bool isDefault, bool isCancel,
                         bool picture, bool ok) {
    auto* b = new QPushButton(ToQ(caption), parent);
    b->setDefault(isDefault);
    // Push buttons in a QDialog are auto-default from the start, so a focused Cancel would take
    // over Enter. Switching this off for the others keeps Enter with the default button.
    b->setAutoDefault(isDefault);
    // The desktop theme's icon is preferred; the style's standard icon stands in where the theme
    // has none.
    if (picture)
      b->setIcon(QIcon::fromTheme(ok ? "dialog-ok" : "dialog-cancel",
                                  style()->standardIcon(ok ? QStyle::SP_DialogOkButton : QStyle::SP_DialogCancelButton)));
    QObject::connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
    if (isCancel) cancel_ = b;
    return b;
  }

  // Sizes the form to width and the height its content needs.
  void Fit(int width) {
    // The width is settled first because wrapped labels need more height the narrower they are;
    // the layer is asked for the height at exactly this width.
    int h = gui::PreferredSize(root_, width).height();
    resize(width, h);
    root_->setGeometry(0, 0, width, h);
    // A widget that is still hidden gets its resize event only when it is shown, so the layer is
    // told of the new size directly.
    root_->SizeChanged();
  }
  // For forms whose children have computed positions: the size is locked, so a resize can't pull
  // the form away from that arrangement.
  void FitFixed(int width, int height) {
    setFixedSize(width, height);
    root_->setGeometry(0, 0, width, height);
    root_->SizeChanged();
  }

  // Call this last, when all controls are in place, since the hook is given the form as it will be
  // shown.
  int Run() {
    if (RunTimeFormHook) RunTimeFormHook(*this);
    return exec();
  }

  // The close box of a QDialog also ends here. Going through done with mrCancel gives the callers
  // the code they compare with, instead of Qt's own Rejected value.
  void reject() override { done(mrCancel); }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // Only Escape without modifiers is taken; with a modifier it goes on to QDialog like other
    // keys.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
      // The cancel button answers Escape; a form without one closes as cancelled.
      if (cancel_ != nullptr)
        cancel_->click();
      else
        reject();
      return;
    }
    QDialog::keyPressEvent(event);
  }
  void resizeEvent(QResizeEvent* event) override {
    QDialog::resizeEvent(event);
    // Keeps the root filling the form when the user resizes it, which in turn lets aligned and
    // anchored children follow.
    root_->setGeometry(rect());
  }

 private:
  gui::TWinControl* root_ = nullptr;
  // Stays null unless AddButton was called with isCancel; the laid-out input dialog and
  // MessageForm do without it, and Escape then goes through reject.
  QPushButton* cancel_ = nullptr;
};

TStrArray Lines(std::string_view text) {
  TStrArray lines;
  SplitLines(lines, text);
  return lines;
}

// The result is 0 for an empty list, so callers combine it with a minimum width of their own.
int WidestLine(const gui::TCanvas& canvas, const TStrArray& lines) {
  int w = 0;
  for (const std::string& l : lines) w = std::max(w, canvas.TextWidth(l));
  return w;
}

std::string Trimmed(std::string_view text) { return std::string(TrimBlanksView(text)); }

// Heading and caption of an option item ("heading||caption" or plain).
void SplitOption(const std::string& item, std::string& heading, std::string& caption, bool& hasHeading) {
  // Only the first double bar splits: "Colour||Red||Dark" gives the heading "Colour" and the
  // caption "Red||Dark". Both parts are trimmed, while an item without a heading keeps its blanks.
  std::size_t p = item.find("||");
  hasHeading = p != std::string::npos;
  heading = hasHeading ? Trimmed(std::string_view(item).substr(0, p)) : "";
  caption = hasHeading ? Trimmed(std::string_view(item).substr(p + 2)) : item;
}

bool IsListKind(std::int32_t kind) {
  return kind == idkList || kind == idkListEdit || kind == idkListUnchosen;
}

// The controls of an input dialog that give its reply; unused ones stay null.
struct InputControls {
  QLineEdit* edit = nullptr;
  QComboBox* combo = nullptr;
  TAdvancedMemo* memo = nullptr;
  // Each radio button is paired with its whole item, heading included, because that is what the
  // reply holds and not the caption shown on the button.
  std::vector<std::pair<QRadioButton*, std::string>> radios;
  // Made only for idkOptionsCheck, and only when there is at least one item to supply its caption.
  QCheckBox* check = nullptr;
};

// A list without a first choice confirms nothing until the user chose an item.
void WaitForChoice(std::int32_t kind, const InputControls& c, QPushButton* ok) {
  if (kind != idkListUnchosen) return;
  // The signal comes only with a change, so the starting state has to be set here. The button is
  // the context of the connection, which therefore ends with it.
  ok->setEnabled(c.combo->currentIndex() >= 0);
  QObject::connect(c.combo, &QComboBox::currentIndexChanged, ok, [ok](int index) { ok->setEnabled(index >= 0); });
}

// The edit, list or memo of an input dialog of the kind, made in the parent and kept in c;
// null for the option kinds, whose controls each layout places itself.
QWidget* NewInputControl(std::int32_t kind, QWidget* parent, std::string_view defaultText, const TStrArray& items,
                         bool flag, InputControls& c) {
  // The meaning of flag depends on the kind: here it hides the text of an edit, while the laid-out
  // builder uses it as the first state of the check box. Lists and memos ignore it.
  switch (kind) {
    case idkEdit:
      c.edit = new QLineEdit(ToQ(defaultText), parent);
      if (flag) c.edit->setEchoMode(QLineEdit::Password);
      return c.edit;
    case idkList:
    case idkListEdit:
    case idkListUnchosen:
      c.combo = new QComboBox(parent);
      c.combo->setEditable(kind == idkListEdit);
      for (const std::string& item : items) c.combo->addItem(ToQ(item));
      // Qt selects the first item by itself when items are added to an empty combo box, so a list
      // that must start unchosen has to be set back to -1 after filling.
      c.combo->setCurrentIndex(!items.empty() && kind != idkListUnchosen ? 0 : -1);
      return c.combo;
    case idkMemo:
      c.memo = new TAdvancedMemo(parent);
      c.memo->setPlainText(ToQ(defaultText));
      // Lines wrap at the width of the memo, so there is nothing to scroll sideways and only the
      // vertical bar can appear.
      c.memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
      c.memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      c.memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
      return c.memo;
    default:
      return nullptr;
  }
}

// The reply of a confirmed input dialog of the kind.
std::string InputReply(std::int32_t kind, const InputControls& c) {
  // Call this only for a form that is still alive and with the controls made for the same kind,
  // since the edit, combo and memo pointers are used without a null test.
  std::string reply;
  switch (kind) {
    case idkEdit: return gui::FromQ(c.edit->text());
    case idkList:
    case idkListEdit:
    case idkListUnchosen: return gui::FromQ(c.combo->currentText());
    case idkMemo: return gui::FromQ(c.memo->toPlainText());
    case idkOptions:
    case idkOptionsCheck:
      // With no radio button checked the item part stays empty.
      for (const auto& [rb, item] : c.radios)
        if (rb->isChecked()) {
          reply = item;
          break;
        }
      // The state of the check box is always appended, so a confirmed dialog of this kind never
      // gives an empty reply. Choosing "Size||Small" with the box ticked gives "Size||Small|||1".
      // InputOptionDialog depends on this.
      if (kind == idkOptionsCheck) reply += c.check != nullptr && c.check->isChecked() ? "|||1" : "|||0";
      return reply;
    default: return reply;
  }
}

void BuildInputDialog(std::string_view title, std::string_view message, std::string_view okCaption, std::int32_t kind,
                      std::string_view cancelCaption, std::string_view defaultText, const TStrArray& items,
                      const TStrArray& descriptions, bool flag, std::string& reply) {
  reply.clear();
  TRunTimeForm form(title);
  gui::TCanvas canvas(form.font());
  const std::string msg = Trimmed(message);
  int w = 300;
  for (const std::string& line : Lines(Trimmed(message))) w = std::max(w, canvas.TextWidth(line) + 50);
  // The cap applies to the message alone, which can wrap. List items are measured after it and may
  // widen the form again: a message line of 500 pixels gives 550, cut to 450, and an item of 420
  // pixels then raises the width to 500.
  w = std::min(w, 450);
  if (IsListKind(kind))
    for (const std::string& item : items) w = std::max(w, canvas.TextWidth(item) + 80);

  gui::TWinControl* root = form.Root();
  auto* strip = new TRawPanel(root);
  Props(strip).SetAlign(TAlign::alBottom);
  Props(strip).SetAutoSize(true);
  auto* content = new TRawPanel(root);
  Props(content).SetAlign(TAlign::alClient);
  // A child widget normally lets its parent show through; without this the white window colour set
  // below would not be painted.
  content->setAutoFillBackground(true);
  QPalette pal = content->palette();
  pal.setColor(QPalette::Window, Qt::white);
  content->setPalette(pal);

  auto place = [&](QWidget* control) {
    Props(control).SetAlign(TAlign::alTop);
    Props(control).SetAutoSize(true);
    Props(control).SetSpacingAround(10);
    return control;
  };
  QLabel* label = nullptr;
  if (!Trimmed(msg).empty()) {
    label = new QLabel(ToQ(msg), content);
    label->setWordWrap(true);
    // By default a label guesses the format, so a message containing tags could be rendered as
    // rich text. Plain text shows it as written.
    label->setTextFormat(Qt::PlainText);
    place(label);
  }
  InputControls c;
  // For the option kinds this is null at first; the first radio button made below takes its place
  // as the input that the label is tied to.
  QWidget* input = NewInputControl(kind, content, defaultText, items, flag, c);
  switch (kind) {
    case idkEdit:
    case idkList:
    case idkListEdit:
    case idkListUnchosen:
      place(input);
      break;
    case idkMemo:
      Props(c.memo).SetAlign(TAlign::alClient);
      Props(c.memo).SetSpacingAround(10);
      c.memo->resize(w, 120);
      break;
    case idkOptions:
    case idkOptionsCheck: {
      std::size_t count = items.size();
      // For idkOptionsCheck the last item is the caption of the check box: "A", "B", "Remember"
      // give two radio buttons and one check box. The test for an empty list keeps the unsigned
      // count from wrapping around.
      if (kind == idkOptionsCheck && count > 0) --count;
      std::string previousHeading;
      // Moves on once per heading shown, so descriptions belong to headings in the order these
      // appear; items without a heading use none up.
      std::size_t nextDescription = 0;
      for (std::size_t i = 0; i < count; ++i) {
        std::string heading, caption;
        bool hasHeading = false;
        SplitOption(items[i], heading, caption, hasHeading);
        bool afterHeading = false;
        // A heading is compared only with the last one shown, so items of a group must stand
        // together: A, A, B, A shows three headings. A plain item in between does not end the
        // group, and an empty heading at the start shows no label.
        if (hasHeading && heading != previousHeading) {
          auto* h = new QLabel(ToQ(heading), content);
          QFont f = h->font();
          f.setBold(true);
          h->setFont(f);
          place(h);
          Props(h).SetSpacingBottom(5);
          if (nextDescription < descriptions.size()) {
            auto* d = new QLabel(ToQ(descriptions[nextDescription++]), content);
            d->setWordWrap(true);
            place(d);
            Props(d).SetSpacingTop(5);
            Props(d).SetSpacingBottom(5);
          }
          afterHeading = true;
          previousHeading = heading;
        }
        auto* rb = new QRadioButton(ToQ(caption), content);
        // The number is the index in items, so headings and descriptions in between do not shift
        // the names.
        rb->setObjectName(QStringLiteral("rb%1").arg(i));
        place(rb);
        if (i > 0 || afterHeading) Props(rb).SetSpacingTop(3);
        // This tests against all items and not count, so with a check box even the last radio
        // button gets the small gap below it, towards the check box.
        if (i + 1 < items.size()) Props(rb).SetSpacingBottom(3);
        // The default must equal the whole item, heading included. Without a match nothing is
        // checked; with duplicates the last one stays checked, because radio buttons of one parent
        // exclude each other.
        if (items[i] == defaultText) rb->setChecked(true);
        c.radios.emplace_back(rb, items[i]);
        if (input == nullptr) input = rb;
      }
      if (kind == idkOptionsCheck && !items.empty()) {
        c.check = new QCheckBox(ToQ(items.back()), content);
        c.check->setChecked(flag);
        place(c.check);
      }
      break;
    }
    default:
      break;
  }
  // The message names the input for assistive tools; when there is no message, the dialog title
  // does so instead.
  if (label != nullptr && input != nullptr) label->setBuddy(input);
  else if (input != nullptr) input->setAccessibleName(ToQ(title));

  QPushButton* cancel = nullptr;
  // Neither button is registered for Escape here; the form's reject answers it with mrCancel, the
  // same result the cancel button gives.
  QPushButton* ok = form.AddButton(strip, okCaption.empty() ? "OK" : okCaption, mrOk, true, false, false, true);
  if (!cancelCaption.empty()) {
    cancel = form.AddButton(strip, cancelCaption, mrCancel, false, false, false, false);
    Props(ok).SetSpacingRight(6);
  }
  for (QPushButton* b : {cancel, ok}) {
    if (b == nullptr) continue;
    Props(b).SetAlign(TAlign::alRight);
    Props(b).SetAutoSize(true);
    Props(b).SetMinWidth(85);
    Props(b).SetSpacingTop(10);
    Props(b).SetSpacingBottom(10);
    // Only the outermost button keeps the margin to the form's edge. With a cancel button present,
    // OK has the narrower gap of 6 set above.
    if (b == cancel || cancel == nullptr) Props(b).SetSpacingRight(10);
  }
  if (cancel != nullptr) gui::SetAlignOrder(cancel, 0);  // the first of the right-aligned: OK stands to its left
  WaitForChoice(kind, c, ok);

  if (c.memo != nullptr) {
    form.Fit(w + 20);
    // A memo has no natural height of its own to go by, so the form gets at least 225 and can be
    // enlarged by the user, with the memo taking the extra space.
    form.resize(form.width(), std::max(form.height(), 225));
    form.setMinimumSize(w, 225);
  } else {
    // The additional 20 are the spacing of 10 on each side of the controls, so w remains the width
    // available to the text.
    form.Fit(w + 20);
    form.setMinimumWidth(w + 20);
  }
  if (c.edit != nullptr) c.edit->setFocus();
  // Any other result leaves the reply cleared. An empty reply can therefore also come from a
  // dialog confirmed with nothing entered.
  if (form.Run() != mrOk) return;
  reply = InputReply(kind, c);
}

// The input dialog with fixed positions: margin 10, spacing 8, the message at the top, the
// input control below it across the form, the buttons under it at the right.
void BuildClassicInputDialog(std::string_view title, std::string_view message, std::string_view okCaption,
                             std::int32_t kind, std::string_view cancelCaption, std::string_view defaultText,
                             const TStrArray& items, const TStrArray& descriptions, bool flag, bool pictures,
                             std::string& reply) {
  reply.clear();
  constexpr int m = 10, s = 8;
  TRunTimeForm form(title);
  // No border icons: the buttons (and Escape for the cancel button) end the form.
  form.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
  gui::TCanvas canvas(form.font());
  const std::string trimmed = Trimmed(message);
  // A blank message counts as no lines at all, so it gets neither a label nor any height in the
  // positions below.
  const TStrArray lines = trimmed.empty() ? TStrArray{} : Lines(trimmed);
  int w = 300;
  int h = 0;
  for (const std::string& line : lines) {
    w = std::max(w, canvas.TextWidth(line) + 50);
    // The tallest line sets the height for all of them, so the label's height is simply the number
    // of lines times h.
    h = std::max(h, canvas.TextHeight(line));
  }
  if (IsListKind(kind))
    for (const std::string& item : items) w = std::max(w, canvas.TextWidth(item) + 80);
  gui::TWinControl* root = form.Root();
  QLabel* label = nullptr;
  if (!lines.empty()) {
    label = new QLabel(ToQ(message), root);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(m, m, w - 2 * m, static_cast<int>(lines.size()) * h);
  }
  // Two lines of 16 pixels put the input at 32 + 10 + 8 = 50.
  const int inputTop = static_cast<int>(lines.size()) * h + m + s;
  InputControls c;
  QWidget* input = nullptr;
  int bottom = inputTop;  // below the input control or the last radio button
  // Places the one control of the edit, list and memo kinds, and records its lower edge, from
  // which the buttons are positioned later.
  const auto across = [&](QWidget* control, int height) {
    control->setGeometry(m, inputTop, w - 2 * m, height);
    bottom = inputTop + height;
    input = control;
  };
  QWidget* made = NewInputControl(kind, root, defaultText, items, flag, c);
  switch (kind) {
    case idkEdit:
    case idkList:
    case idkListEdit:
    case idkListUnchosen:
      across(made, made->sizeHint().height());
      break;
    case idkMemo:
      across(made, 140);
      break;
    case idkOptions: {
      // Without a message the options start at the margin itself, as there is no label to keep the
      // additional spacing from.
      int y = lines.empty() ? m : inputTop;
      std::string previousHeading;
      bool anyHeading = false;
      std::size_t nextDescription = 0;
      // Stacks controls downwards by moving y on, so the order of the calls is the order on the
      // form.
      const auto place = [&](QWidget* control) {
        const int height = control->sizeHint().height();
        control->setGeometry(m, y, w - 2 * m, height);
        y += height;
      };
      for (std::size_t i = 0; i < items.size(); ++i) {
        std::string heading, caption;
        bool hasHeading = false;
        SplitOption(items[i], heading, caption, hasHeading);
        if (hasHeading && heading != previousHeading) {
          // Separates a group from the one before it; the first heading needs no such gap.
          if (anyHeading) y += s;
          auto* head = new QLabel(ToQ(heading), root);
          QFont f = head->font();
          f.setBold(true);
          head->setFont(f);
          place(head);
          if (nextDescription < descriptions.size()) {
            auto* d = new QLabel(ToQ(descriptions[nextDescription++]), root);
            d->setWordWrap(true);
            // The size hint of a wrapped label is not tied to the width used here, so its height
            // is asked for this very width before y moves on.
            d->setGeometry(m, y, w - 2 * m, d->heightForWidth(w - 2 * m));
            y += d->height();
          }
          anyHeading = true;
          previousHeading = heading;
        }
        auto* rb = new QRadioButton(ToQ(caption), root);
        rb->setObjectName(QStringLiteral("rb%1").arg(i));
        place(rb);
        if (items[i] == defaultText) rb->setChecked(true);
        c.radios.emplace_back(rb, items[i]);
        if (input == nullptr) input = rb;
      }
      bottom = y;
      break;
    }
    default:
      break;
  }
  if (label != nullptr && input != nullptr) {
    label->setBuddy(input);
  } else if (input != nullptr) {
    input->setAccessibleName(ToQ(title));
  }

  const std::string ok(okCaption.empty() ? std::string_view("OK") : okCaption);
  // Both buttons share one width, enough for the wider caption plus 40 and at least 85: a caption
  // of 60 pixels gives 100, one of 30 gives 85. An absent cancel caption does not widen it.
  const int b = std::max(85, std::max(canvas.TextWidth(cancelCaption), canvas.TextWidth(ok)) + 40);
  const int buttonHeight = pictures ? 27 : 25;
  const int buttonTop = bottom + m;
  QPushButton* okButton = form.AddButton(root, ok, mrOk, true, false, pictures, true);
  // The right edge is the fixed point. With w 300 and b 85 a lone OK stands at 205; with a cancel
  // button OK moves to 110 and Cancel takes 205, leaving 10 between them.
  okButton->setGeometry(cancelCaption.empty() ? w - m - b : w - m - 2 * b - 10, buttonTop, b, buttonHeight);
  QPushButton* cancelButton = nullptr;
  if (!cancelCaption.empty()) {
    cancelButton = form.AddButton(root, cancelCaption, mrCancel, false, true, pictures, false);
    cancelButton->setGeometry(w - m - b, buttonTop, b, buttonHeight);
  }
  // Has to wait until the OK button exists, since it may disable it at once.
  WaitForChoice(kind, c, okButton);
  const int height = buttonTop + buttonHeight + m - 2;
  if (c.memo != nullptr) {
    // The form is not shown yet, so the root is sized by hand here.
    root->setGeometry(0, 0, w, height);
    root->SizeChanged();
    // Anchored once the root has its size: from now on a resize moves and stretches them.
    Props(c.memo).SetAnchors(gui::akLeft | gui::akTop | gui::akRight | gui::akBottom);
    for (QPushButton* button : {okButton, cancelButton})
      if (button != nullptr) Props(button).SetAnchors(gui::akRight | gui::akBottom);
    form.resize(w, height);
    form.setMinimumSize(w, buttonTop);
  } else {
    // All other kinds have nothing that gains from more room, so their form can't be resized.
    form.FitFixed(w, height);
  }
  if (c.edit != nullptr) c.edit->setFocus();
  if (form.Run() != mrOk) return;
  reply = InputReply(kind, c);
}

}  // namespace

// A kind that NewInputControl and the option branch do not know still shows the message and
// buttons, but its reply is empty even when confirmed.
void InputDialog(std::string_view Title, std::string_view Message, std::string_view OkCaption, std::int32_t Kind,
                 std::string_view CancelCaption, std::string_view DefaultText, const TStrArray& Items,
                 const TStrArray& GroupDescriptions, bool Flag, std::string& Reply) {
  BuildInputDialog(Title, Message, OkCaption, Kind, CancelCaption, DefaultText, Items, GroupDescriptions, Flag, Reply);
}

void InputDialogClassic(std::string_view Title, std::string_view Message, std::string_view OkCaption,
                        std::int32_t Kind, std::string_view CancelCaption, std::string_view DefaultText,
                        const TStrArray& Items, const TStrArray& GroupDescriptions, bool Flag, bool Pictures,
                        std::string& Reply) {
  // The range test relies on the numeric order of the idk constants, with idkListUnchosen admitted
  // separately. A refused kind returns an empty reply without showing a form.
  if ((Kind < idkEdit || Kind > idkOptions) && Kind != idkListUnchosen) {
    Reply.clear();
    return;
  }
  BuildClassicInputDialog(Title, Message, OkCaption, Kind, CancelCaption, DefaultText, Items, GroupDescriptions, Flag,
                          Pictures, Reply);
}

// Pictures takes effect only in the classic layout, as the laid-out form has no button icons.
// Password travels as the flag, which hides the typed text for an edit.
void InputTextDialog(std::string_view Title, std::string_view Message, std::string_view OkCaption,
                     std::string_view CancelCaption, std::string_view DefaultText, bool Password, bool Pictures,
                     bool ClassicLayout, std::string& Reply) {
  if (ClassicLayout)
    InputDialogClassic(Title, Message, OkCaption, idkEdit, CancelCaption, DefaultText, {}, {}, Password, Pictures,
                       Reply);
  else InputDialog(Title, Message, OkCaption, idkEdit, CancelCaption, DefaultText, {}, {}, Password, Reply);
}

// The flag is passed as false since a list has no use for it; the reply is the text of the current
// item.
void InputChoiceDialog(std::string_view Title, std::string_view Message, std::string_view OkCaption,
                       std::string_view CancelCaption, const TStrArray& Items, std::string_view DefaultText,
                       bool Pictures, bool ClassicLayout, std::string& Reply) {
  if (ClassicLayout)
    InputDialogClassic(Title, Message, OkCaption, idkList, CancelCaption, DefaultText, Items, {}, false, Pictures,
                       Reply);
  else InputDialog(Title, Message, OkCaption, idkList, CancelCaption, DefaultText, Items, {}, false, Reply);
}

// Line breaks typed into the memo come back in the reply, which is taken from its plain text.
void InputMemoDialog(std::string_view Title, std::string_view Message, std::string_view OkCaption,
                     std::string_view CancelCaption, std::string_view DefaultText, bool Pictures, bool ClassicLayout,
                     std::string& Reply) {
  if (ClassicLayout)
    InputDialogClassic(Title, Message, OkCaption, idkMemo, CancelCaption, DefaultText, {}, {}, false, Pictures, Reply);
  else InputDialog(Title, Message, OkCaption, idkMemo, CancelCaption, DefaultText, {}, {}, false, Reply);
}

bool InputOptionDialog(std::string_view Title, std::string_view Message, std::string_view OkCaption,
                       std::string_view CancelCaption, const TStrArray& OptionItems, const TStrArray& GroupDescriptions,
                       std::string_view DefaultItem, std::string_view CheckBoxCaption, bool CheckBoxTicked,
                       std::string& ChosenItem, bool& CheckBoxResult) {
  TStrArray items = OptionItems;
  // Appended even when the caption is empty, because the builder always takes the last item of
  // this kind for the check box; otherwise the last option would be lost as a radio button.
  items.emplace_back(CheckBoxCaption);
  std::string reply;
  InputDialog(Title, Message, OkCaption, idkOptionsCheck, CancelCaption, DefaultItem, items, GroupDescriptions,
              CheckBoxTicked, reply);
  ChosenItem.clear();
  CheckBoxResult = false;
  // A confirmed reply carries at least the check box state, so an empty one means cancelled; both
  // results are then already cleared. Confirming without a chosen option returns true with an
  // empty ChosenItem.
  if (reply.empty()) return false;
  // "Size||Small|||1" splits at position 11 into "Size||Small" and "1", which gives true. This
  // presumes items without three bars in a row and without a bar at the end.
  std::size_t p = reply.find("|||");
  ChosenItem = reply.substr(0, p);
  CheckBoxResult = p != std::string::npos && reply.substr(p + 3) == "1";
  return true;
}

void MessageForm(std::string_view Title, std::string_view Message, std::string_view ButtonCaption) {
  TRunTimeForm form(Title);
  gui::TCanvas canvas(form.font());
  TStrArray lines = Lines(Message);
  // The longest line decides the width without an upper limit, so lines written in the message
  // normally stay unbroken.
  int w = std::max(330, WidestLine(canvas, lines) + 50);
  int h = 0;
  for (const std::string& l : lines) h = std::max(h, canvas.TextHeight(l));
  auto* label = new QLabel(ToQ(Message), form.Root());
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setGeometry(14, 14, w - 28, static_cast<int>(lines.size()) * h);
  QPushButton* b = form.AddButton(form.Root(), ButtonCaption, mrOk, true, false, true, true);
  int bw = canvas.TextWidth(ButtonCaption) + 40;
  // Three lines of 16 pixels put the button at 48 + 14 + 8 = 70, and the form becomes 70 + 27 + 14
  // = 111 high.
  int top = static_cast<int>(lines.size()) * h + 14 + 8;
  b->setGeometry(w - 14 - bw, top, bw, 27);
  form.FitFixed(w, top + 27 + 14);
  (void)form.Run();
}

// The result can be mrCancel even with two buttons, because the close box ends in the form's
// reject. Escape, in contrast, clicks the button registered for it: No with two buttons, the third
// with three.
std::int32_t QuestionForm(std::string_view Title, std::string_view Message, std::string_view YesCaption,
                          std::string_view NoCaption, std::string_view ThirdCaption,
                          std::string_view CheckBoxCaption, bool Pictures) {
  TRunTimeForm form(Title);
  gui::TCanvas canvas(form.font());
  TStrArray lines;
  TByteSet spaces;
  spaces.set(' ');
  // Wrapping comes before any measuring, with 80 as the limit and the blank as the only break
  // character. The label itself does not wrap, so width and height below must be based on these
  // lines.
  WrapLines(80, spaces, Lines(Message), lines);
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i > 0 ? "\r\n" : "") + lines[i];
  const int m = 14, s = 8;
  // Every button as wide as the widest caption with its picture; the form as wide as the
  // buttons need.
  const int pictureWidth = Pictures ? form.style()->pixelMetric(QStyle::PM_ButtonIconSize) + 8 : 0;
  const int bw =
      std::max({canvas.TextWidth(NoCaption), canvas.TextWidth(YesCaption), canvas.TextWidth(ThirdCaption)}) + 40 +
      pictureWidth;
  const int buttonCount = ThirdCaption.empty() ? 2 : 3;
  // The last term is the room the button row needs: three buttons of 120 give 28 + 360 + 20 = 408,
  // which then exceeds the minimum of 350.
  int w = std::max({350, WidestLine(canvas, lines) + 50, 2 * m + buttonCount * bw + (buttonCount - 1) * 10});
  int h = 0;
  for (const std::string& l : lines) h = std::max(h, canvas.TextHeight(l));
  auto* label = new QLabel(ToQ(ReplaceAll(text, "\r\n", "\n")), form.Root());
  label->setTextFormat(Qt::PlainText);
  label->setGeometry(m, m, w - 2 * m, static_cast<int>(lines.size()) * h);
  int y = static_cast<int>(lines.size()) * h + m + s;
  QCheckBox* check = nullptr;
  if (!CheckBoxCaption.empty()) {
    check = new QCheckBox(ToQ(CheckBoxCaption), form.Root());
    // Nothing lays this form out, so the check box must take its natural size before its height is
    // used for the row below.
    check->adjustSize();
    check->move(m, y);
    y += check->height() + s;
  }
  y += s;
  // A third button takes the place at the right edge and pushes the other two left by its width
  // and gap. With w 408 and bw 120 they stand at 14, 144 and 274.
  int shift = ThirdCaption.empty() ? 0 : bw + 10;
  QPushButton* yes = form.AddButton(form.Root(), YesCaption, mrYes, true, false, Pictures, true);
  yes->setGeometry(w - m - 2 * bw - 10 - shift, y, bw, 27);
  // With a third button, that one cancels: "No" then is a choice and has no cancel picture.
  const bool noCancels = ThirdCaption.empty();
  QPushButton* no = form.AddButton(form.Root(), NoCaption, mrNo, false, noCancels, Pictures && noCancels, false);
  no->setGeometry(w - m - bw - shift, y, bw, 27);
  if (!ThirdCaption.empty()) {
    QPushButton* third = form.AddButton(form.Root(), ThirdCaption, mrCancel, false, true, Pictures, false);
    third->setGeometry(w - m - bw, y, bw, 27);
  }
  form.FitFixed(w, y + 27 + m);
  // The check box, when there is one, was created before the buttons and comes first in the tab
  // order; the focus is set so that the keyboard starts on Yes.
  yes->setFocus();
  int result = form.Run();
  // The ticked box turns Yes or No into its "to all" form; a cancelled question ignores the box.
  if (result != mrCancel && check != nullptr && check->isChecked()) {
    if (result == mrYes) result = mrYesToAll;
    else if (result == mrNo) result = mrNoToAll;
  }
  return result;
}

namespace {

// The platform's question: closed without a button (the close box, Escape without a cancel
// button) it answers none of its buttons. QMessageBox would take "No" for it.
class TQuestionBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;
  // Set by QuestionBox when there is a third button; it belongs to the box and is only referred to
  // here.
  QAbstractButton* cancel = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->matches(QKeySequence::Cancel)) {
      if (cancel != nullptr) {
        cancel->click();
      } else {
        // Ends the box without recording a clicked button, so clickedButton stays null and
        // QuestionBox answers mrCancel.
        QDialog::reject();
      }
      return;
    }
    QMessageBox::keyPressEvent(event);
  }
  // Skips the handling in QMessageBox, which would look for an escape button and credit the
  // closing to it. QDialog just rejects.
  void closeEvent(QCloseEvent* event) override { QDialog::closeEvent(event); }
};

}  // namespace

std::int32_t QuestionBox(std::string_view Title, std::string_view Message, std::string_view YesCaption,
                         std::string_view NoCaption, std::string_view ThirdCaption) {
  TQuestionBox box(QMessageBox::Question, ToQ(Title), ToQ(Message), QMessageBox::NoButton,
                   QApplication::activeWindow());
  // The roles let the platform arrange the buttons in its own order, so their sequence on screen
  // need not be that of these calls.
  QPushButton* yes = box.addButton(ToQ(YesCaption), QMessageBox::YesRole);
  QPushButton* no = box.addButton(ToQ(NoCaption), QMessageBox::NoRole);
  QPushButton* third = nullptr;
  if (!ThirdCaption.empty()) {
    third = box.addButton(ToQ(ThirdCaption), QMessageBox::RejectRole);
    box.setEscapeButton(third);
    box.cancel = third;
  }
  box.setDefaultButton(yes);
  if (RunTimeFormHook) RunTimeFormHook(box);
  (void)box.exec();
  // For buttons added by caption the value of exec is not a usable code, so the answer is found by
  // comparing the clicked button itself.
  QAbstractButton* clicked = box.clickedButton();
  if (clicked == yes) return mrYes;
  if (clicked == no) return mrNo;
  // The third button, or closed without a button: neither yes nor no.
  return mrCancel;
}

bool AskYesNo(std::string_view Title, std::string_view Message, std::string_view YesCaption,
              std::string_view NoCaption, bool OwnForm) {
  // The empty captions leave out the third button and the check box, so a "to all" result can't
  // occur and comparing with mrYes is enough. Closing the dialog counts as no.
  int r = OwnForm ? QuestionForm(Title, Message, YesCaption, NoCaption, "", "", true)
                  : QuestionBox(Title, Message, YesCaption, NoCaption, "");
  return r == mrYes;
}

// Callers must expect mrCancel even without a third caption, since either dialog can be closed
// without choosing a button.
std::int32_t AskQuestion(std::string_view Title, std::string_view Message, std::string_view YesCaption,
                         std::string_view NoCaption, std::string_view ThirdCaption, bool OwnForm) {
  return OwnForm ? QuestionForm(Title, Message, YesCaption, NoCaption, ThirdCaption, "", true)
                 : QuestionBox(Title, Message, YesCaption, NoCaption, ThirdCaption);
}

void ShowTextDialog(std::string_view Title, std::string_view Text, std::int32_t Limit) {
  // Limit counts bytes, and a text of exactly that size already goes to the memo. The signed cast
  // matters for a negative limit, which would turn into a huge number in an unsigned comparison;
  // this way it always selects the memo.
  if (static_cast<std::int64_t>(Text.size()) < Limit) {
    MessageForm(Title, "\"" + std::string(Text) + "\"", "OK");
    return;
  }
  std::string reply;
  // The empty cancel caption leaves OK as the only button. The memo can be edited, but its reply
  // is dropped.
  InputDialog(Title, "", "OK", idkMemo, "", Text, {}, {}, false, reply);
}

// With this limit 399 bytes still appear in quotes in a message form, while 400 open the scrolling
// memo.
void ShowDebugText(std::string_view Text) { ShowTextDialog("String", Text, 400); }

}  // namespace orv
