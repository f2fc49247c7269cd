/*
 * Builds the settings dialog from a TSettingsObj: first the custom tabs from its control records,
 * then the built-in pages its flags ask for. Changes by the user run through the controls'
 * handlers into the settings object; RefreshDialogControls carries values the other way and raises
 * silent_ meanwhile, so that the handlers do not report them back. Controls are remembered in
 * entries_, customs_, captionLabels_, rows_ and flows_, and the later passes for language, values
 * and direction walk these lists instead of building the pages anew. TSettingsWindowObj creates
 * the window when none exists and brings it to the front.
 */
#include "app/gui/settings_window.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/gui/scroller.h"
#include "charmap/widgets/codepage_chooser.h"
#include "codepages/catalogue.h"
#include "controls/alignment_combo_box.h"
#include "controls/alignment_vertical_combo_box.h"
#include "controls/buttons.h"
#include "controls/color_edit.h"
#include "controls/dialogs.h"
#include "controls/edit_with_label.h"
#include "controls/file_dialog.h"
#include "controls/html_panel.h"
#include "controls/raw_flow_panel.h"
#include "controls/raw_panel.h"
#include "core/numbers.h"
#include "core/primitives.h"
#include "core/split.h"
#include "core/textshape.h"
#include "filelist/widgets/columns_dialog.h"
#include "i18n/lang.h"
#include "platform/gui/application.h"
#include "platform/gui/canvas.h"

namespace orv {
namespace {

// Kinds of the built-in control list.
constexpr std::int32_t kKindLabel = 2;
constexpr std::int32_t kKindDescription = 3;
constexpr std::int32_t kKindCheckBox = 5;
constexpr std::int32_t kKindRadioButton = 6;
constexpr std::int32_t kKindEditWithLabel = 9;
constexpr std::int32_t kKindButton = 12;
// Entry numbers 0 to 29 have a fixed slot in entries_, so code can address them directly;
// everything else is appended behind them.
constexpr std::int32_t kFixedEntries = 30;
// Text number -1: never re-captioned; -2: the entry's built-in text; -3: a code page's caption.
constexpr std::int32_t kNoText = -1;
constexpr std::int32_t kBuiltInText = -2;
constexpr std::int32_t kCodePageText = -3;
// The modifier letters of the regular-expression page's boxes 0 to 5, in this order.
constexpr std::string_view kRegExModifierLetters = "idmsgx";

// Kinds of custom controls beyond the registration operations' own.
constexpr std::int32_t kKindDescriptionPanel = 3;
constexpr std::int32_t kKindDescriptionSection = 4;
constexpr std::int32_t kKindEdit = 7;
constexpr std::int32_t kKindFactoryEdit = 8;
constexpr std::int32_t kKindFactoryCombo = 11;
constexpr std::int32_t kKindMemoButton = 13;
constexpr std::int32_t kKindFontName = 18;
constexpr std::int32_t kKindFontStyle = 19;
constexpr std::int32_t kKindAlignment = 20;
constexpr std::int32_t kKindAlignmentVertical = 21;
constexpr std::int32_t kKindColor = 22;
constexpr std::int32_t kKindCodePage = 23;
constexpr std::int32_t kKindResetButton = 24;

// Kinds made with a caption label of their own (beside or above).
bool IsFactoryKind(std::int32_t kind) {
  // The range covers the kinds 18 to 23, from the font name to the code page. A new kind numbered
  // inside it would get a caption label too; the reset button, 24, stays outside.
  return kind == kKindFactoryEdit || kind == kKindFactoryCombo || (kind >= kKindFontName && kind <= kKindCodePage);
}

// Sets the visible text of any control the window makes.
void SetCaptionOf(QWidget* control, const std::string& text) {
  // The first matching class wins, so a derived class would have to be tested before its base. A
  // line edit shows no caption, which is why the text becomes its accessible name. A class without
  // a branch just has its cached size dropped, as the others do, because a new text can need
  // another size.
  if (auto* check = dynamic_cast<TCheckBoxML*>(control))
    check->SetCaption(text);
  else if (auto* radio = dynamic_cast<TRadioButtonML*>(control))
    radio->SetCaption(text);
  else if (auto* button = dynamic_cast<TPaddingButton*>(control))
    button->SetCaption(text);
  else if (auto* label = dynamic_cast<QLabel*>(control))
    label->setText(gui::ToQ(text));
  else if (auto* panel = dynamic_cast<THTMLPanel*>(control))
    panel->SetTexts(text, Lang(748), Lang(749));
  else if (auto* edit = dynamic_cast<QLineEdit*>(control))
    edit->setAccessibleName(gui::ToQ(text));
  else if (auto* labelled = dynamic_cast<TEditWithLabel*>(control))
    labelled->SetCaption(text);
  gui::InvalidatePreferredSize(control);
}

// Labels of the pages stand at the edge the window reads from, whatever the language of
// their text (an English heading in a mirrored page stands at the right, as the Arabic
// ones do): Qt would align a label by its text's own direction.
constexpr char kPageLabelProperty[] = "orvPageLabel";

void AlignPageLabel(QLabel* label, bool rightToLeft) {
  // AlignAbsolute stops Qt from swapping left and right by itself in a mirrored window; without it
  // the alignment would be turned twice. The vertical part is kept.
  label->setAlignment((rightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute |
                      (label->alignment() & Qt::AlignVertical_Mask));
}

QLabel* NewLabel(QWidget* parent, bool bold) {
  auto* label = new QLabel(parent);
  // The mark by which ApplyDialogDirection finds these labels again; labels inside other controls
  // lack it and are left alone.
  label->setProperty(kPageLabelProperty, true);
  AlignPageLabel(label, false);
  label->setWordWrap(true);
  // Plain text keeps Qt from reading a caption with angle brackets as markup.
  label->setTextFormat(Qt::PlainText);
  if (bold) {
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
  }
  gui::Props(label).SetAutoSize(true);
  return label;
}

QColor LinkColor(std::int32_t color) {
  // Red is the lowest byte: 0xFF8000 gives red 0, green 128, blue 255. The shifts bind tighter
  // than the masks, so no brackets are needed.
  return QColor(color & 0xFF, color >> 8 & 0xFF, color >> 16 & 0xFF);
}

// The number of a value text, or the fallback when it is no whole number.
std::int64_t NumberOr(std::string_view text, std::int64_t fallback) {
  std::int64_t number = 0;
  // Blanks at the sides are dropped first, so " 12 " gives 12, while "12a" gives the fallback.
  return TryStrToInt64Strict(TrimSides(text, true, true), number) ? number : fallback;
}

}  // namespace

// A built-in control with what ApplyLanguage needs to caption it again. Control stays null in a
// fixed slot whose page was not built, so each user of a slot has to expect that.
struct TSOWindow::TEntry {
  std::int32_t TextId = kNoText;
  std::int32_t Kind = 0;
  QWidget* Control = nullptr;
  bool Dots = false;
};

// A tab with the host its controls are stacked in. Number is the index of a custom tab or a
// kSoPage constant. Placed counts the controls stacked so far and decides the space above the next
// one.
struct TSOWindow::TPage {
  std::int32_t Number = -1;
  QWidget* Tab = nullptr;
  gui::TWinControl* Host = nullptr;
  std::int32_t Placed = 0;
};

// ---- The window

TSOWindow::TSOWindow(TSettingsObj& settings, const TSOWindowHooks& hooks, QWidget* owner)
    : QDialog(owner), settings_(settings), hooks_(hooks), entries_(kFixedEntries) {
  setObjectName(QStringLiteral("SOWindow"));
  // Closing deletes the window, so whoever shows it must create a new one the next time.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setMinimumSize(550, 300);
  int width = 735;
  // More than six custom tabs need a wider tab bar, which is granted when the screen is wider than
  // 1000.
  if (settings_.CustomTabCount() > 6) {
    if (QScreen* screen = QGuiApplication::primaryScreen(); screen != nullptr && screen->size().width() > 1000)
      width = 850;
  }
  resize(width, 565);
  if (owner != nullptr) {
    // The centre minus half the size gives the top left corner: 367 and 282 are taken off for a
    // window of 735 by 565.
    move(owner->mapToGlobal(owner->rect().center()) - QPoint(width / 2, 565 / 2));
  } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - QPoint(width / 2, 565 / 2));
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(5, 5, 5, 5);
  pc_ = new QTabWidget(this);
  pc_->setObjectName(QStringLiteral("pc"));
  layout->addWidget(pc_);

  // The order of the calls is the order of the tabs. Custom tabs come first, so their position
  // equals their number.
  for (std::int32_t t = 0; t < settings_.CustomTabCount(); ++t) BuildCustomTab(t);
  if (settings_.TabCodePage) BuildCodePagePage();
  if (settings_.TabRegularExpressions) BuildRegExPage();
  if (settings_.SystemIntegrationPage()) BuildSystemIntegrationPage();
  if (settings_.TabLanguage) BuildLanguagePage();
  if (settings_.TabSaveSettings) BuildSavePage();
  // Pages are built without captions and values; these steps fill them in. ApplyDialogDirection
  // does nothing when the direction is already right. The settings object learns of the window
  // last, when everything it could refresh exists.
  ApplyLanguage();
  RefreshDialogControls();
  ApplyDialogDirection(settings_.Language());
  settings_.DialogView = this;
}

TSOWindow::~TSOWindow() {
  // The pointer is cleared only if it still means this window, so that a newer window registered
  // meanwhile is not cut off.
  if (settings_.DialogView == this) settings_.DialogView = nullptr;
}

// Creates tab, scroll area and host and hands back the stored page, so that Place can count in it.
// Each builder calls this once and uses the reference while building, not in the handlers it
// leaves behind. The tab's caption stays empty until ApplyLanguage.
TSOWindow::TPage& TSOWindow::NewPage(std::int32_t number, const char* name) {
  TPage page;
  page.Number = number;
  page.Tab = new QWidget;
  page.Tab->setObjectName(QString::fromLatin1(name));
  auto* tabLayout = new QVBoxLayout(page.Tab);
  tabLayout->setContentsMargins(0, 0, 0, 0);
  auto* scroller = new TScroller(page.Tab);
  scroller->verticalScrollBar()->setSingleStep(24);
  scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  tabLayout->addWidget(scroller);
  page.Host = scroller->Host();
  // A resize of the host asks for a fit in the next turn of the event loop rather than resizing it
  // again from within. Several requests join into one, and Fit leaves a host of the right size
  // alone, so this comes to rest.
  page.Host->OnResize = [scroller](QObject*) { scroller->FitLater(); };
  gui::Props(page.Host);
  pc_->addTab(page.Tab, QString());
  pages_.push_back(page);
  return pages_.back();
}

void TSOWindow::Place(TPage& page, QWidget* control, bool sectionStart, std::int32_t indent) {
  // The first control of a page gets 16 above it, the start of a section 19, others 7. The count
  // rises afterwards, so callers that correct the spacing see 1 after placing the first control.
  const int top = page.Placed == 0 ? 16 : sectionStart ? 19 : 7;
  gui::TLayoutProps& p = gui::Props(control);
  p.SetAlign(gui::TAlign::alTop);
  p.SetAutoSize(true);
  // The indent is added to the left margin of 12: an indent of 20 puts the control at 32.
  p.SetBorderSpacing({12 + indent, top, 12, 0, 0});
  ++page.Placed;
}

void TSOWindow::Register(std::int32_t entry, std::int32_t textId, std::int32_t kind, QWidget* control, bool dots) {
  TEntry e{textId, kind, control, dots};
  // A fixed entry is stored at its own number, anything else (callers pass -1) is appended. The
  // position matters: ApplyLanguage hands it to BuiltInText as the entry number, so kBuiltInText
  // fits fixed entries alone.
  if (entry >= 0 && entry < kFixedEntries) {
    control->setObjectName(QStringLiteral("so_entry_%1").arg(entry));
    entries_[static_cast<std::size_t>(entry)] = e;
  } else {
    entries_.push_back(e);
  }
}

QLabel* TSOWindow::AddHeader(TPage& page, std::int32_t textId) {
  QLabel* label = NewLabel(page.Host, true);
  Place(page, label, true);
  Register(-1, textId, kKindLabel, label);
  return label;
}

QLabel* TSOWindow::AddLabel(TPage& page, std::int32_t textId) {
  QLabel* label = NewLabel(page.Host, false);
  Place(page, label, false);
  Register(-1, textId, kKindLabel, label);
  return label;
}

void TSOWindow::AddDescription(TPage& page, std::int32_t entry) {
  // Without a help address there is no panel, and the slot stays empty. The address is asked for
  // again in BuiltInText when the text is made.
  if (!hooks_.HelpAddress || hooks_.HelpAddress().empty()) return;
  auto* panel = new THTMLPanel(page.Host);
  panel->LinkColor = LinkColor(settings_.ColorLinks);
  panel->URLAppendix = settings_.ProgURLRef;
  Place(page, panel, true);
  Register(entry, kBuiltInText, kKindDescription, panel);
}

TRawPanel* TSOWindow::AddRow(TPage& page) {
  auto* row = new TRawPanel(page.Host);
  // Place counts the row and sets the usual margins, which are then overridden. On top of a page 9
  // plus the 7 a button brings itself make the 16 of a first control. The side margins are 0
  // because the first child brings the 12.
  Place(page, row, false);
  // The buttons bring their own space above.
  gui::Props(row).SetSpacingTop(page.Placed == 1 ? 9 : 0);
  gui::Props(row).SetSpacingLeft(0);
  gui::Props(row).SetSpacingRight(0);
  // Remembered for ApplyDialogDirection, which mirrors the rows.
  rows_.push_back(row);
  return row;
}

QWidget* TSOWindow::AddButton(TRawPanel* row, std::int32_t entry, std::int32_t textId, bool dots,
                              std::function<void()> click) {
  auto* button = new TPaddingButton(row);
  button->SetPaddingHorizontal(12);
  button->SetPaddingVertical(4);
  gui::TLayoutProps& p = gui::Props(button);
  p.SetAlign(gui::TAlign::alLeft);
  // The button is already a child of the row here, so a count of 1 means it is the first one and
  // has to bring the left margin.
  const bool first = row->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size() == 1;
  p.SetBorderSpacing({first ? 12 : 0, 7, 5, 5, 0});
  button->OnClick = [click = std::move(click)](QObject*) {
    // The click may be empty; calling an empty std::function would throw.
    if (click) click();
  };
  Register(entry, textId, kKindButton, button, dots);
  return button;
}

// Makes and registers the box but does not place it, because one of the callers puts it into a row
// with its own spacing. The callers pass false as state; the real value arrives with
// RefreshDialogControls.
QWidget* TSOWindow::AddCheckBox(QWidget* parent, std::int32_t entry, std::int32_t textId, bool checked,
                                std::function<void(bool)> change) {
  auto* box = new TCheckBoxML(parent);
  // Set before the handler is attached, so the starting state is not reported as a change.
  box->SetChecked(checked);
  // The state, however it changed (a click, the keys, an assistive tool's toggle).
  box->OnChange = [this, box, change = std::move(change)](QObject*) {
    // silent_ is above zero while the window itself writes values; reporting those would feed the
    // settings back into themselves.
    if (silent_ == 0 && change) change(box->Checked());
  };
  Register(entry, textId, kKindCheckBox, box);
  return box;
}

std::string TSOWindow::BuiltInText(std::int32_t entry) const {
  // With the address U and the lead "See" this gives "See <a=U>U</a>"; an empty lead gives the
  // link alone, without a leading blank.
  const auto withLink = [this](std::string lead) {
    const std::string url = hooks_.HelpAddress ? hooks_.HelpAddress() : std::string();
    const std::string link = "<a=" + url + ">" + url + "</a>";
    return lead.empty() ? link : lead + " " + link;
  };
  switch (entry) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5: {
      static constexpr const char* kModifiers[] = {" i: Case Insensitive", " d: Ignore Diacritics",
                                                   " m: Multi Line",       " s: Single Line",
                                                   " g: Greedy Mode",      " x: Extended Syntax"};
      // Entry n belongs to letter n of kRegExModifierLetters, so the two lists must keep the same
      // order. Entry 0 appends " i: Case Insensitive".
      return Lang(153) + kModifiers[entry];
    }
    case 6:
      return withLink(Lang(983));
    case 10:
      return withLink(Lang(1021));
    case 17:
      return withLink(Lang(1019));
    case 15:
    case 29:
      return withLink(Lang(1020));
    case 18:
      return withLink({});
    case 26: {
      std::string text = Lang(996);
      if (settings_.IsInstalledInSystem) text += " (" + Lang(998) + ")";
      return text;
    }
    default:
      return {};
  }
}

// ---- Custom tabs

QWidget* TSOWindow::MakeCustomControl(const TSettingsObjControl& c, QWidget* parent, bool inRow) {
  // Makes the control for one record, attaches its handler and enters it in customs_. Handlers
  // keep the id, which is also the index into settings_.Controls(), and look the record up when
  // they run, so they see its current value. For a kind that cannot be made the result is null and
  // nothing is entered.
  const std::int32_t id = c.Id;
  QWidget* control = nullptr;
  switch (c.Kind) {
    case kSoKindHeaderLabel:
    case kSoKindLabel:
      control = NewLabel(parent, c.Kind == kSoKindHeaderLabel);
      break;
    case kKindDescriptionPanel:
    case kKindDescriptionSection: {
      auto* panel = new THTMLPanel(parent);
      panel->AutoCreateLinks = true;
      panel->LinkColor = LinkColor(settings_.ColorLinks);
      panel->URLAppendix = settings_.ProgURLRef;
      control = panel;
      break;
    }
    case kSoKindCheckBox: {
      auto* box = new TCheckBoxML(parent);
      box->OnChange = [this, box, id](QObject*) {
        const bool on = box->Checked();
        CustomChange(id, on ? "1" : "0", on ? 1 : 0);
      };
      control = box;
      break;
    }
    case kSoKindRadioButton: {
      auto* radio = new TRadioButtonML(parent);
      radio->OnChange = [this, radio, id](QObject*) {
        // Switching off is not reported: the button that went on takes care of the others below.
        if (silent_ != 0 || !radio->Checked()) return;
        // The other radio buttons of the same parent went off with this one: their records
        // follow quietly, so that a saved file never holds two selected buttons.
        for (const auto& [otherId, other] : customs_) {
          if (otherId != id && other != radio && other->parentWidget() == radio->parentWidget() &&
              dynamic_cast<TRadioButtonML*>(other) != nullptr)
            settings_.SetControlValue(otherId, "0");
        }
        CustomChange(id, "1", 1);
      };
      control = radio;
      break;
    }
    case kKindEdit:
    case kKindFactoryEdit: {
      auto* edit = new QLineEdit(parent);
      const std::int64_t fallback = c.DefaultInt;
      // textEdited fires for the user's typing and not for setText, so filling in a value does not
      // come back here. The text is passed on together with its number, or the default number when
      // it is none.
      QObject::connect(edit, &QLineEdit::textEdited, this, [this, id, fallback](const QString& text) {
        const std::string value = gui::FromQ(text);
        CustomChange(id, value, NumberOr(value, fallback));
      });
      control = edit;
      break;
    }
    case kKindFactoryCombo: {
      auto* combo = new QComboBox(parent);
      combo->setEditable(true);
      for (const std::string& item : c.ComboItems) combo->addItem(gui::ToQ(item));
      const std::int64_t fallback = c.DefaultInt;
      // Connected after the items are added, because the first item of a combo box already changes
      // the current text. Unlike textEdited this signal also fires for changes by the program;
      // silent_ in CustomChange holds those back.
      QObject::connect(combo, &QComboBox::currentTextChanged, this, [this, id, fallback](const QString& text) {
        const std::string value = gui::FromQ(text);
        CustomChange(id, value, NumberOr(value, fallback));
      });
      control = combo;
      break;
    }
    case kKindMemoButton: {
      auto* button = new TPaddingButton(parent);
      button->SetPaddingHorizontal(12);
      button->SetPaddingVertical(4);
      button->OnClick = [this, id](QObject*) {
        const TSettingsObjControl& record = settings_.Controls()[static_cast<std::size_t>(id)];
        std::string text;
        InputMemoDialog(record.CaptionId >= 0 ? Lang(record.CaptionId) : std::string(), "", Lang(241), Lang(249),
                        record.ValueText, false, false, text);
        CustomChange(id, text, NumberOr(text, record.DefaultInt));
      };
      control = button;
      break;
    }
    case kKindCodePage: {
      auto* chooser = new TCodePageComboBoxWithDialogSpr(parent);
      chooser->OnChange = [this, chooser, id](QObject*) {
        CustomChange(id, chooser->CodePageAsStrId(), chooser->CodePage());
      };
      control = chooser;
      break;
    }
    case kSoKindButton:
    case kKindResetButton:
    case kSoKindColumnsButton:
    case kSoKindFilterButton: {
      auto* button = new TPaddingButton(parent);
      button->SetPaddingHorizontal(12);
      button->SetPaddingVertical(4);
      // One handler serves four kinds of button. The kind is copied because the handler outlives
      // this call and picks its action at the click.
      const std::int32_t kind = c.Kind;
      button->OnClick = [this, id, kind](QObject*) {
        const TSettingsObjControl& record = settings_.Controls()[static_cast<std::size_t>(id)];
        if (kind == kSoKindButton) {
          if (settings_.OnButtonClick) settings_.OnButtonClick(id);
        } else if (kind == kKindResetButton) {
          // The value of a reset button is a list of control ids. From "3,x,7" the controls 3 and
          // 7 get their defaults, while "x" becomes -1 and is skipped, as is an id beyond the
          // records.
          TStrArray parts;
          (void)SplitStringByChar(parts, ',', record.ValueText);
          for (const std::string& part : parts) {
            const std::int64_t target = NumberOr(part, -1);
            if (target < 0 || target >= static_cast<std::int64_t>(settings_.Controls().size())) continue;
            const TSettingsObjControl& t = settings_.Controls()[static_cast<std::size_t>(target)];
            CustomChange(static_cast<std::int32_t>(target), t.DefaultText, t.DefaultInt);
          }
          // The changes above went to the settings object; this brings them onto the screen.
          RefreshDialogControls();
        } else if (record.LinkedObject != nullptr) {
          // A columns button falls back to the built-in dialog when no hook is set; a filter
          // button does nothing without its hook. Neither acts without a linked object.
          if (kind == kSoKindColumnsButton) {
            if (hooks_.ColumnsDialog)
              hooks_.ColumnsDialog(*record.LinkedObject, this);
            else
              (void)ShowFileListColumnsDialog(*record.LinkedObject, {}, this);
          } else if (hooks_.FilterDialog) {
            hooks_.FilterDialog(*record.LinkedObject, this);
          }
        }
      };
      control = button;
      break;
    }
    case kKindFontName:
    case kKindFontStyle:
      // Font controls come from a hook. Without it the control stays null and the record is left
      // out of the page.
      if (hooks_.CreateFontControl) {
        control = hooks_.CreateFontControl(
            c, parent, [this, id](const std::string& text, std::int64_t number) { CustomChange(id, text, number); });
      }
      break;
    case kKindAlignment: {
      auto* box = new TAlignmentComboBox(parent);
      box->OnSelectionChange = [this, box, id](QObject*, TAlignment a) {
        CustomChange(id, box->AlignmentAsText(), static_cast<std::int64_t>(a));
      };
      control = box;
      break;
    }
    case kKindAlignmentVertical: {
      auto* box = new TAlignmentVerticalComboBox(parent);
      box->OnSelectionChange = [this, box, id](QObject*, TAlignmentVertical a) {
        CustomChange(id, box->AlignmentAsText(), static_cast<std::int64_t>(a));
      };
      control = box;
      break;
    }
    case kKindColor: {
      auto* edit = new TColorEdit(parent);
      // A colour is reported in two forms at once, its hex text and its TColor number.
      edit->OnChange = [this, edit, id](QObject*) {
        CustomChange(id, edit->ColorAsHexColor(), static_cast<std::int64_t>(edit->ColorAsTColor()));
      };
      control = edit;
      break;
    }
    default:
      break;
  }
  // Reached with null for a kind unknown here or a hook that made nothing; the callers test for
  // it.
  if (control == nullptr) return nullptr;
  control->setObjectName(QStringLiteral("so_control_%1").arg(id));
  if (c.HintId >= 0) control->setToolTip(gui::ToQ(Lang(c.HintId)));
  gui::TLayoutProps& p = gui::Props(control);
  p.SetAutoSize(true);
  // For texts the width is a lower limit, so that a longer translation can still grow; for other
  // controls outside a row it is fixed. With MinWidth 150 and Width 200 a check box gets at least
  // 200, an edit exactly 200, and an edit in a row at least 150.
  const bool textKind = c.Kind == kSoKindHeaderLabel || c.Kind == kSoKindLabel || c.Kind == kSoKindCheckBox ||
                        c.Kind == kSoKindRadioButton;
  std::int32_t minWidth = c.MinWidth;
  if (textKind && c.Width > 0) minWidth = std::max(minWidth, c.Width);
  if (minWidth > 0) p.SetMinWidth(minWidth);
  if (!textKind && c.Width > 0 && !inRow) p.SetConstraints({c.Width, 0, c.Width, 0});
  if (inRow) {
    const bool button = dynamic_cast<TPaddingButton*>(control) != nullptr;
    // The control itself is counted. Behind a caption label it is the second child and gets no
    // left margin, since the caption has brought 12 and the indent already.
    const bool first = parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size() == 1;
    p.SetAlign(gui::TAlign::alLeft);
    if (button)
      p.SetBorderSpacing({first ? 12 + c.Indent : 0, 7, 5, 5, 0});
    else
      p.SetBorderSpacing({first ? 12 + c.Indent : 0, 7, 12, 0, 0});
  }
  // From here on language changes and refreshes reach the control through this list.
  customs_.emplace_back(id, control);
  return control;
}

// Lays out the records of one tab in their order; row is the only state carried from one to the
// next. Null means that controls are stacked on the page itself, otherwise they join that row.
void TSOWindow::BuildCustomTab(std::int32_t tab) {
  TPage& page = NewPage(tab, ("tab_custom" + std::to_string(tab)).c_str());
  TRawPanel* row = nullptr;
  for (const TSettingsObjControl& c : settings_.Controls()) {
    if (!c.InUse || c.TabIndex != tab) continue;
    // RowStart opens a row, SameRow continues it or opens one if there is none, and a record with
    // neither ends it. RowStart, SameRow, neither: the first two stand side by side, the third
    // below them.
    if (c.RowStart || (c.SameRow && row == nullptr)) {
      row = AddRow(page);
    } else if (!c.SameRow) {
      row = nullptr;
    }
    QWidget* parent = row != nullptr ? static_cast<QWidget*>(row) : page.Host;
    QLabel* caption = nullptr;
    if (IsFactoryKind(c.Kind)) {
      // The caption stands beside the control in a row of its own, or above it.
      if (c.LabelBeside && row == nullptr) {
        // The caption needs a row to stand beside its control. Such a row is closed again at the
        // end of the pass, unless the record's flags keep it open.
        row = AddRow(page);
        parent = row;
      }
      // Made before the control, so that it comes first in the row or on the page. It does not
      // wrap.
      caption = NewLabel(parent, false);
      caption->setWordWrap(false);
      if (row != nullptr) {
        gui::Props(caption).SetAlign(gui::TAlign::alLeft);
        gui::Props(caption).SetBorderSpacing({12 + c.Indent, 10, 7, 0, 0});
      } else {
        Place(page, caption, false, c.Indent);
      }
    }
    QWidget* control = MakeCustomControl(c, parent, row != nullptr);
    // Without a control the caption would stand alone. For kinds without a caption the pointer is
    // null, which delete accepts.
    if (control == nullptr) {
      delete caption;
      continue;
    }
    if (caption != nullptr) {
      // The link makes the control the label's buddy; ApplyLanguage follows it to link the two
      // again after a new text.
      gui::LinkCaption(caption, control);
      captionLabels_.emplace_back(c.Id, caption);
    }
    if (row == nullptr) {
      const bool section = c.Kind == kSoKindHeaderLabel || c.Kind == kKindDescriptionSection;
      Place(page, control, section, c.Indent);
      // 3 instead of the usual 7 keeps the control close to the caption above it.
      if (caption != nullptr) gui::Props(control).SetSpacingTop(3);
    }
    // A factory control with its caption beside it ends its row.
    if (IsFactoryKind(c.Kind) && c.LabelBeside && !c.SameRow && !c.RowStart) row = nullptr;
  }
}

void TSOWindow::CustomChange(std::int32_t id, const std::string& text, std::int64_t number) {
  // The common gate for custom controls: while RefreshDialogControls writes values, nothing goes
  // back to the settings object.
  if (silent_ != 0) return;
  settings_.CustomControlChange(id, text, number);
}

// Writes a record's value into its control. The casts are unchecked and rely on MakeCustomControl
// having made exactly this class for the kind, so a change there has to be repeated here. Kinds
// without a value, such as labels and buttons, fall through to the default.
void TSOWindow::SetCustomValue(QWidget* control, const TSettingsObjControl& c) {
  switch (c.Kind) {
    case kSoKindCheckBox:
      static_cast<TCheckBoxML*>(control)->SetChecked(c.ValueInt == 1);
      break;
    case kSoKindRadioButton: {
      // An exclusive radio button cannot be switched off by itself.
      auto* radio = static_cast<TRadioButtonML*>(control);
      radio->setAutoExclusive(false);
      radio->SetChecked(c.ValueInt == 1);
      radio->setAutoExclusive(true);
      break;
    }
    case kKindEdit:
    case kKindFactoryEdit:
      // An equal text is not set again, because setText would move the cursor to the end.
      if (auto* edit = static_cast<QLineEdit*>(control); gui::FromQ(edit->text()) != c.ValueText)
        edit->setText(gui::ToQ(c.ValueText));
      break;
    case kKindFactoryCombo:
      static_cast<QComboBox*>(control)->setCurrentText(gui::ToQ(c.ValueText));
      break;
    case kKindCodePage:
      static_cast<TCodePageComboBoxWithDialogSpr*>(control)->SetCodePageAsString(c.ValueText);
      break;
    case kKindFontName:
    case kKindFontStyle:
      if (hooks_.SetFontControlValue) hooks_.SetFontControlValue(control, c);
      break;
    case kKindAlignment:
      static_cast<TAlignmentComboBox*>(control)->SetAlignmentAsText(c.ValueText);
      break;
    case kKindAlignmentVertical:
      static_cast<TAlignmentVerticalComboBox*>(control)->SetAlignmentAsText(c.ValueText);
      break;
    case kKindColor:
      static_cast<TColorEdit*>(control)->SetColorAsHexColor(c.ValueText);
      break;
    default:
      break;
  }
}

// ---- Built-in pages

void TSOWindow::BuildCodePagePage() {
  TPage& page = NewPage(kSoPageCodePage, "tab_codepage");
  AddHeader(page, 284);
  TIntArray ids;
  GetCodePageIdList(false, ids);
  for (const std::int32_t id : ids) {
    // These two ids get no button, so with one of them as the current code page no button is
    // switched on by the refresh.
    if (id == 65002 || id == 64999) continue;
    auto* radio = new TRadioButtonML(page.Host);
    // RefreshDialogControls finds the button of the current code page by this name; ApplyLanguage
    // takes the id for the caption from the property below.
    radio->setObjectName(QStringLiteral("rb_codepage_%1").arg(id));
    radio->setProperty("codePage", id);
    Place(page, radio, false);
    // The heading was placed first, so a count of 2 marks the first button. It keeps 7 above it,
    // the others stand close together with 0.
    gui::Props(radio).SetSpacingTop(page.Placed == 2 ? 7 : 0);
    radio->OnChange = [this, radio, id](QObject*) {
      // The button that goes off is ignored; the one going on stores the new code page.
      if (silent_ != 0 || !radio->Checked()) return;
      settings_.CodePage = id;
      // The callback gets the code page and the BOM choice together, here as well as from the
      // check box below.
      if (settings_.OnCodePageChange) settings_.OnCodePageChange(settings_.CodePage, settings_.CodePageWriteBOM);
    };
    Register(-1, kCodePageText, kKindRadioButton, radio);
  }
  QWidget* bom = AddCheckBox(page.Host, 16, 383, false, [this](bool on) {
    settings_.CodePageWriteBOM = on;
    if (settings_.OnCodePageChange) settings_.OnCodePageChange(settings_.CodePage, settings_.CodePageWriteBOM);
  });
  Place(page, bom, true);
  AddDescription(page, 17);
}

void TSOWindow::BuildRegExPage() {
  TPage& page = NewPage(kSoPageRegularExpressions, "tab_regex");
  AddHeader(page, 154);
  AddLabel(page, 981);
  // The entries 0 to 5 are the slots the handler reads back, so the number is both the place in
  // entries_ and the place in the letters.
  for (std::int32_t entry = 0; entry < 6; ++entry) {
    QWidget* box = AddCheckBox(page.Host, entry, kBuiltInText, false, [this](bool) {
      // The modifier text from the six boxes, in the order i, d, m, s, g, x.
      std::string modifiers;
      for (std::size_t i = 0; i < kRegExModifierLetters.size(); ++i)
        if (auto* b = dynamic_cast<TCheckBoxML*>(entries_[i].Control); b != nullptr && b->Checked())
          modifiers += kRegExModifierLetters[i];
      // The text is built anew from all boxes instead of adding or removing one letter, which
      // keeps its order fixed. With boxes 0 and 4 checked it is "ig".
      settings_.RegExModifiers = modifiers;
      settings_.ApplyRegExSettings(true, false, false, false);
    });
    Place(page, box, false);
  }
  AddDescription(page, 6);
  AddHeader(page, 550);
  AddLabel(page, 984);
  // Pointers to members let one loop serve three settings. The handler copies the entry and the
  // pointer, because this table is gone when the function returns.
  const struct {
    std::int32_t entry;
    const char* caption;
    std::string TSettingsObj::*value;
  } sets[] = {{7, "Word \\w:", &TSettingsObj::RegExWordChars},
              {8, "Space \\s:", &TSettingsObj::RegExSpaceChars},
              {9, "LineSeparators:", &TSettingsObj::RegExLineSeparators}};
  for (const auto& set : sets) {
    auto* edit = new TEditWithLabel(page.Host);
    edit->SetLabelPosition(lpLeft);
    edit->SetLabelMinWidth(95);
    edit->SetCaption(set.caption);
    edit->Edit()->setAccessibleName(QString::fromUtf8(set.caption));
    Place(page, edit, false);
    const std::int32_t entry = set.entry;
    edit->OnChange = [this, edit, entry, value = set.value](QObject*) {
      if (silent_ != 0) return;
      settings_.*value = edit->Value();
      // Just the changed set is applied: entry 8 passes false, true, false after the leading false
      // for the modifiers.
      settings_.ApplyRegExSettings(false, entry == 7, entry == 8, entry == 9);
    };
    Register(entry, kNoText, kKindEditWithLabel, edit);
  }
  AddDescription(page, 10);
}

void TSOWindow::BuildSystemIntegrationPage() {
  TPage& page = NewPage(kSoPageSystemIntegration, "tab_systemintegration");
  // Captures by reference, which is fine because it runs while the page is being built; the click
  // handlers passed in capture this instead.
  const auto section = [&](std::int32_t header, std::int32_t label, std::function<void()> click) {
    AddHeader(page, header);
    AddLabel(page, label);
    AddButton(AddRow(page), -1, 31, true, std::move(click));
  };
  if (settings_.TabContextMenu) {
    section(947, 948, [this] {
      if (hooks_.OpenWith) hooks_.OpenWith(this);
    });
  }
  if (settings_.TabFileAssociations) {
    section(933, 935, [this] {
      // Collected at the click, so the list follows the current settings and language.
      std::vector<std::pair<std::string, std::string>> extensions;
      if (settings_.FileExtensionSettings)
        extensions.emplace_back(settings_.ProgFileExtSettings(), "Settings|" + Lang(12));
      for (const std::string& line : settings_.FileExtensions) {
        // "txt | Text file" becomes the pair "txt" and "Text file". The first bar divides, later
        // ones stay in the description, and a line without a bar is skipped.
        const std::size_t bar = line.find('|');
        if (bar == std::string::npos) continue;
        extensions.emplace_back(TrimSides(line.substr(0, bar), true, true),
                                TrimSides(line.substr(bar + 1), true, true));
      }
      if (hooks_.FileAssociations) hooks_.FileAssociations(extensions, this);
    });
  }
  if (settings_.TabProgramShortCut) section(952, 953, {});
  if (settings_.TabAutoStart) {
    section(954, 960, [this] {
      if (hooks_.AutoStart) hooks_.AutoStart(this);
    });
  }
  // The heading appears when at least one of the four boxes below it will.
  if (settings_.TabAlwaysOnTop || settings_.TabShowSplashScreen || settings_.TabTrayOnMinimizing ||
      settings_.TabTrayOnClosing) {
    AddHeader(page, 27);
    const auto box = [&](std::int32_t entry, std::int32_t textId, std::function<void(bool)> change) {
      QWidget* control = AddCheckBox(page.Host, entry, textId, false, std::move(change));
      Place(page, control, false);
    };
    if (settings_.TabShowSplashScreen) {
      box(11, 929, [this](bool on) {
        // The setting is stored first, then the hook makes it take effect in the program.
        settings_.ShowSplashScreen = on;
        if (hooks_.ShowSplashScreen) hooks_.ShowSplashScreen(on);
      });
    }
    if (settings_.TabAlwaysOnTop) {
      box(12, 925, [this](bool on) {
        settings_.SetAlwaysOnTop(on);
        if (hooks_.AlwaysOnTop) hooks_.AlwaysOnTop(on);
      });
    }
    if (settings_.TabTrayOnMinimizing) box(13, 927, [this](bool on) { settings_.TrayOnMinimizing = on; });
    if (settings_.TabTrayOnClosing) box(14, 928, [this](bool on) { settings_.TrayOnClosing = on; });
  }
  AddDescription(page, 15);
}

void TSOWindow::BuildLanguagePage() {
  TPage& page = NewPage(kSoPageLanguage, "tab_lang");
  AddHeader(page, 978);
  // Walking the list positions keeps the languages in list order, whatever the set of allowed ones
  // looks like.
  std::vector<TLanguages> offered;
  for (std::int32_t p = 0; p < kLanguageListLength; ++p)
    if (settings_.Languages.Contains(static_cast<TLanguages>(p))) offered.push_back(static_cast<TLanguages>(p));
  QWidget* parent = page.Host;
  TRawFlowPanel* flow = nullptr;
  // Up to five languages are stacked on the page; more go into a flow panel that fills columns
  // from top to bottom. With six to ten its width is limited to 400.
  if (offered.size() > 5) {
    flow = new TRawFlowPanel(page.Host);
    flow->setObjectName(QStringLiteral("fp_lang"));
    flow->SetFlowStyle(fsTopBottomLeftRight);
    Place(page, flow, false);
    gui::Props(flow).SetBorderSpacing({0, 7, 0, 0, 0});
    if (offered.size() <= 10) gui::Props(flow).SetConstraints({0, 0, 400, 0});
    // Remembered because the columns have to run from the other side in a right-to-left window.
    flows_.push_back(flow);
    parent = flow;
  }
  for (const TLanguages position : offered) {
    const TLanguageId id = LanguageIdAtListPosition(position);
    auto* radio = new TRadioButtonML(parent);
    radio->setObjectName(gui::ToQ("rb_lang_" + LanguageIdToIsoCode(id)));
    radio->SetCaption(LanguageNameAtListPosition(position));
    // ApplyLanguage and RefreshDialogControls recognise the language buttons by this property;
    // other radio buttons do not carry it.
    radio->setProperty("languageId", id);
    if (flow != nullptr) {
      gui::Props(radio).SetMinWidth(190);
      gui::Props(radio).SetBorderSpacing({12, 0, 12, 0, 0});
    } else {
      Place(page, radio, false);
    }
    radio->OnChange = [this, radio, id](QObject*) {
      if (silent_ != 0 || !radio->Checked()) return;
      // A callback takes over the whole change of language; SetLanguage is called here only
      // without one.
      if (settings_.OnLanguageChange)
        settings_.OnLanguageChange(id);
      else
        settings_.SetLanguage(id);
    };
    // Without a text number the native name set above survives a change of language.
    Register(-1, kNoText, kKindRadioButton, radio);
  }
  AddButton(AddRow(page), -1, 989, false, [this] {
    (void)settings_.SaveLanguageFile(true);
  })->setObjectName(QStringLiteral("bt_savelanguage"));
  AddHeader(page, 979);
  AddLabel(page, 980);
  AddDescription(page, 18);
}

void TSOWindow::BuildSavePage() {
  TPage& page = NewPage(kSoPageSaveSettings, "tab_save");
  AddHeader(page, 985);
  AddLabel(page, 986);
  AddLabel(page, 987);
  TRawPanel* row = AddRow(page);
  AddButton(row, 19, 253, false, [this] {
    (void)settings_.SaveSettings(settings_.ProfileSaveMode(), settings_.StartSettingsFileName(), true);
  });
  AddButton(row, 20, 276, false, [this] { (void)settings_.LoadSettings(settings_.StartSettingsFileName(), true); });
  // The box stands in the row behind the two buttons, so it gets its own margins and is not placed
  // on the page.
  QWidget* autoSave = AddCheckBox(row, 25, 999, false, [this](bool on) { settings_.SetAutoSaveOnExit(on); });
  gui::Props(autoSave).SetAlign(gui::TAlign::alLeft);
  gui::Props(autoSave).SetBorderSpacing({7, 7, 12, 5, 0});

  AddHeader(page, 990);
  AddLabel(page, 991);
  AddLabel(page, 992);
  row = AddRow(page);
  AddButton(row, 21, 660, true, [this] { SaveProfile(); });
  AddButton(row, 22, 661, true, [this] { LoadProfile(); });
  AddButton(row, 23, 662, true, [this] { SaveAsFile(); });
  AddButton(row, 24, 663, true, [this] { LoadFile(); });

  AddHeader(page, 283);
  // An installed program does not save to its own folder, so the choice is corrected before the
  // buttons are made; entry 26 is disabled below for the same reason.
  if (settings_.IsInstalledInSystem) settings_.SetSaveToAppDir(false);
  // Both buttons have the page as parent and so exclude each other. Switching one on stores the
  // place, and the one going off is ignored.
  for (const std::int32_t entry : {26, 27}) {
    auto* radio = new TRadioButtonML(page.Host);
    Place(page, radio, false);
    const bool toAppDir = entry == 26;
    radio->OnChange = [this, radio, toAppDir](QObject*) {
      if (silent_ == 0 && radio->Checked()) settings_.SetSaveToAppDir(toAppDir);
    };
    Register(entry, entry == 26 ? kBuiltInText : 995, kKindRadioButton, radio);
  }
  entries_[26].Control->setEnabled(!settings_.IsInstalledInSystem);
  Place(page, AddCheckBox(page.Host, 28, 988, false, [this](bool on) { settings_.SetSaveWindowSize(on); }), false);

  // Check boxes registered for this page.
  for (const TSettingsObjControl& c : settings_.Controls()) {
    // These records belong to no custom tab. MakeCustomControl enters them in customs_, so
    // captions and values are kept up to date like those of the custom tabs.
    if (!c.InUse || c.TabIndex != kSoTabStoragePage || c.Kind != kSoKindCheckBox) continue;
    if (QWidget* control = MakeCustomControl(c, page.Host, false)) Place(page, control, false, c.Indent);
  }

  AddHeader(page, 993);
  AddLabel(page, 994);
  row = AddRow(page);
  AddButton(row, -1, 48, true, [this] {
    if (hooks_.DeleteSettings) hooks_.DeleteSettings(this);
    // Called after the delete dialog whether or not files were deleted, because profiles may be
    // among them.
    if (settings_.OnProfilesChange) settings_.OnProfilesChange();
  })->setObjectName(QStringLiteral("bt_deletesettings"));
  AddButton(row, -1, 172, false, [this] {
    settings_.ResetSettings(true);
  })->setObjectName(QStringLiteral("bt_resetsettings"));
  AddDescription(page, 29);
}

// ---- Storage commands

void TSOWindow::SaveProfile() {
  // Asks for a name and saves the settings under it. The name is checked before anything is
  // written: an empty one ends the command quietly, an unusable one with a message.
  std::string name;
  InputTextDialog(Lang(1005), Lang(1006), Lang(253), Lang(249), "", false, false, false, name);
  switch (settings_.CheckProfileName(name)) {
    case TSettingsObj::TProfileName::Empty:
      return;
    case TSettingsObj::TProfileName::StartSettings:
      // Saved, the profile would replace the start settings and never be offered again.
      if (settings_.OnShowMessage)
        settings_.OnShowMessage(TSettingsObj::TMessageKind::Error, Lang(8), ReplaceAll(Lang(1060), "<X>", name));
      return;
    case TSettingsObj::TProfileName::NoFileName:
      // A path, not a name: the file would land outside the settings folder or nowhere.
      if (settings_.OnShowMessage)
        settings_.OnShowMessage(TSettingsObj::TMessageKind::Error, Lang(8), ReplaceAll(Lang(1061), "<X>", name));
      return;
    case TSettingsObj::TProfileName::Usable:
      break;
  }
  (void)settings_.SaveSettings(settings_.ProfileSaveMode(), name + "." + settings_.ProgFileExtSettings(), true);
  // The profile "work" with the extension "cfg" was saved as "work.cfg". The lists of profiles are
  // refreshed whatever the result of saving.
  if (settings_.OnProfilesChange) settings_.OnProfilesChange();
}

void TSOWindow::LoadProfile() {
  TStrArray names;
  settings_.GetProfileNames(true, true, names);
  if (names.empty()) {
    if (settings_.OnShowMessage) settings_.OnShowMessage(TSettingsObj::TMessageKind::Error, Lang(8), Lang(1009));
    return;
  }
  std::string name;
  // Nothing chosen at first: Load waits for the user's choice.
  InputDialog(Lang(1007), Lang(1008), Lang(276), idkListUnchosen, Lang(249), "", names, {}, false, name);
  // An empty name means that nothing was chosen, and the settings stay as they are.
  if (!name.empty()) (void)settings_.LoadProfile(name, true);
}

void TSOWindow::SaveAsFile() {
  const std::string& ext = settings_.ProgFileExtSettings();
  const std::string filter = settings_.ProgName + " " + Lang(12) + " (*." + ext + ")";
  std::string path;
  // A hook replaces the file dialog completely. Either way an empty path means no choice, and
  // nothing is saved.
  if (hooks_.ChooseSaveFile) {
    path = hooks_.ChooseSaveFile(Lang(735), Lang(12), filter);
  } else {
    QFileDialog dialog(this, gui::ToQ(Lang(735)), QString(), gui::ToQ(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets this one: "my" becomes "my.cfg" when the extension is
    // "cfg".
    dialog.setDefaultSuffix(gui::ToQ(ext));
    dialog.selectFile(gui::ToQ(Lang(12)));
    PrepareFileDialog(dialog, FileDialogLookOf(settings_.Language(), Lang(307)));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
      path = gui::FromQ(dialog.selectedFiles().front());
  }
  if (!path.empty()) (void)settings_.SaveSettings(ssmPath, path, true);
}

void TSOWindow::LoadFile() {
  const std::string& ext = settings_.ProgFileExtSettings();
  const std::string filter = settings_.ProgName + " " + Lang(12) + " (*." + ext + ")";
  std::string path;
  if (hooks_.ChooseOpenFile) {
    path = hooks_.ChooseOpenFile(Lang(736), filter);
  } else {
    QFileDialog dialog(this, gui::ToQ(Lang(736)), QString(), gui::ToQ(filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The dialog accepts one file that exists, so a mistyped name is turned down there and not by
    // the loading.
    dialog.setFileMode(QFileDialog::ExistingFile);
    PrepareFileDialog(dialog, FileDialogLookOf(settings_.Language(), Lang(307)));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
      path = gui::FromQ(dialog.selectedFiles().front());
  }
  if (!path.empty()) (void)settings_.LoadSettings(path, true);
}

// ---- Pages, captions, values, direction

bool TSOWindow::SelectPage(std::int32_t page) {
  // A page that was not built is not found; the result is then false and the current page stays.
  for (const TPage& p : pages_) {
    if (p.Number != page) continue;
    pc_->setCurrentWidget(p.Tab);
    return true;
  }
  return false;
}

std::int32_t TSOWindow::CurrentPage() const {
  for (const TPage& p : pages_)
    if (p.Tab == pc_->currentWidget()) return p.Number;
  return -1;
}

// Sets each text anew in the current language: window and tab titles, built-in entries, tool tips,
// custom controls and their caption labels. It runs once after building and again at a change of
// language, so a text set elsewhere and registered with a number is overwritten here.
void TSOWindow::ApplyLanguage() {
  setWindowTitle(gui::ToQ(Lang(12)));
  for (const TPage& p : pages_) {
    std::string caption;
    switch (p.Number) {
      case kSoPageSystemIntegration:
        caption = Lang(930);
        break;
      case kSoPageCodePage:
        caption = Lang(740);
        break;
      case kSoPageRegularExpressions:
        caption = Lang(152);
        break;
      case kSoPageLanguage:
        caption = Lang(13);
        break;
      case kSoPageSaveSettings:
        caption = Lang(253);
        break;
      default:
        // Other numbers are custom tabs, where the page number is the index into CustomTabs().
        caption = Lang(settings_.CustomTabs()[static_cast<std::size_t>(p.Number)].CaptionId);
        break;
    }
    pc_->setTabText(pc_->indexOf(p.Tab), gui::ToQ(caption));
  }
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const TEntry& e = entries_[i];
    // Skips the slots of pages that were not built and the entries that keep their text, such as
    // the native language names.
    if (e.Control == nullptr || e.TextId == kNoText) continue;
    std::string text;
    if (e.TextId == kCodePageText) {
      // A code page name reads left to right, also in a right-to-left window.
      text = IsolateLeftToRight(GetCodePageCaption(e.Control->property("codePage").toInt(), true, false),
                                IsRightToLeftLanguage(settings_.Language()));
    } else {
      // The loop index is the entry number, which BuiltInText expects.
      text = e.TextId == kBuiltInText ? BuiltInText(static_cast<std::int32_t>(i)) : Lang(e.TextId);
    }
    if (e.Dots) text += "...";
    SetCaptionOf(e.Control, text);
  }
  // Language buttons keep their native names; the tool tip names the language in the
  // interface language when that differs.
  for (TRadioButtonML* radio : findChildren<TRadioButtonML*>()) {
    const QVariant id = radio->property("languageId");
    if (!id.isValid()) continue;
    const std::string name = GetUiLanguageName(id.toInt());
    radio->setToolTip(name != radio->Caption() ? gui::ToQ(name) : QString());
  }
  for (const auto& [id, control] : customs_) {
    const TSettingsObjControl& c = settings_.Controls()[static_cast<std::size_t>(id)];
    if (c.HintId >= 0) control->setToolTip(gui::ToQ(Lang(c.HintId)));
    // The caption of these kinds stands in a label of its own, handled in the next loop. Here the
    // controls get just the texts of their items, and continue keeps SetCaptionOf away from them.
    if (IsFactoryKind(c.Kind)) {
      if (auto* box = dynamic_cast<TAlignmentComboBox*>(control))
        box->SetItemCaptions(Lang(790), Lang(791), Lang(799));
      else if (auto* vertical = dynamic_cast<TAlignmentVerticalComboBox*>(control))
        vertical->SetTexts(Lang(787), Lang(789), Lang(799));
      else if (auto* chooser = dynamic_cast<TCodePageComboBoxWithDialogSpr*>(control))
        chooser->SetLanguage();
      else if (hooks_.FontControlLanguage && (c.Kind == kKindFontName || c.Kind == kKindFontStyle))
        hooks_.FontControlLanguage(control, c);
      continue;
    }
    if (c.CaptionId >= 0) SetCaptionOf(control, Lang(c.CaptionId));
  }
  for (const auto& [id, label] : captionLabels_) {
    const TSettingsObjControl& c = settings_.Controls()[static_cast<std::size_t>(id)];
    label->setText(gui::ToQ(c.CaptionId >= 0 ? Lang(c.CaptionId) : std::string()));
    if (QWidget* control = label->buddy()) gui::LinkCaption(label, control);
    gui::InvalidatePreferredSize(label);
  }
}

void TSOWindow::RefreshDialogControls() {
  // A counter rather than a flag, so that a nested call does not end the silence too early. It has
  // to come down again at the end: an early return in between would mute the handlers for good.
  ++silent_;
  for (const auto& [id, control] : customs_)
    SetCustomValue(control, settings_.Controls()[static_cast<std::size_t>(id)]);
  const auto check = [this](std::size_t entry, bool on) {
    // The entry is null when its page was not built; dynamic_cast then gives null and the value is
    // skipped.
    if (auto* box = dynamic_cast<TCheckBoxML*>(entries_[entry].Control)) box->SetChecked(on);
  };
  check(11, settings_.ShowSplashScreen);
  check(12, settings_.AlwaysOnTop());
  check(13, settings_.TrayOnMinimizing);
  check(14, settings_.TrayOnClosing);
  check(25, settings_.AutoSaveOnExit());
  check(28, settings_.SaveWindowSize());
  if (settings_.TabCodePage) {
    if (auto* radio = findChild<TRadioButtonML*>(QStringLiteral("rb_codepage_%1").arg(settings_.CodePage)))
      radio->SetChecked(true);
    check(16, settings_.CodePageWriteBOM);
  }
  if (settings_.TabRegularExpressions) {
    // Each box is on if its letter occurs in the text, wherever it stands: "gi" checks boxes 0 and
    // 4.
    for (std::size_t i = 0; i < kRegExModifierLetters.size(); ++i)
      check(i, settings_.RegExModifiers.find(kRegExModifierLetters[i]) != std::string::npos);
    const std::string* values[] = {&settings_.RegExWordChars, &settings_.RegExSpaceChars,
                                   &settings_.RegExLineSeparators};
    for (std::size_t i = 0; i < 3; ++i)
      if (auto* edit = dynamic_cast<TEditWithLabel*>(entries_[7 + i].Control)) edit->SetValue(*values[i]);
    // The handlers were silent while the fields were filled, so all four parts are applied here in
    // one go.
    settings_.ApplyRegExSettings(true, true, true, true);
  }
  // For an installed program entry 27 is chosen even if the setting says otherwise. Switching one
  // button on switches its partner off, so the other needs no call.
  const bool appDir = settings_.SaveToAppDir() && !settings_.IsInstalledInSystem;
  if (auto* radio = dynamic_cast<TRadioButtonML*>(entries_[appDir ? 26 : 27].Control)) radio->SetChecked(true);
  for (TRadioButtonML* radio : findChildren<TRadioButtonML*>()) {
    const QVariant id = radio->property("languageId");
    if (id.isValid() && id.toInt() == settings_.Language()) radio->SetChecked(true);
  }
  --silent_;
}

void TSOWindow::ApplyDialogDirection(TLanguageId id) {
  const bool rightToLeft = IsRightToLeftLanguage(id);
  // The work below is done once per change of direction; a change between two languages of the
  // same direction ends here.
  if (rightToLeft == rightToLeft_) return;
  rightToLeft_ = rightToLeft;
  setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
  // Qt mirrors the window's own layouts with the call above. Labels with a fixed edge, the rows
  // and the flow panels are turned separately.
  for (QLabel* label : findChildren<QLabel*>())
    if (label->property(kPageLabelProperty).toBool()) AlignPageLabel(label, rightToLeft);
  for (TRawPanel* row : rows_) (void)ApplyTextDirection(*row, rightToLeft, false);
  for (TRawFlowPanel* flow : flows_) flow->SetFlowStyle(rightToLeft ? fsTopBottomRightLeft : fsTopBottomLeftRight);
}

void TSOWindow::LanguageChanged(TLanguageId id) {
  // Texts come first, then the values, which also move the mark to the new language's button, then
  // the direction.
  ApplyLanguage();
  RefreshDialogControls();
  ApplyDialogDirection(id);
}

void TSOWindow::RefreshControls() {
  RefreshDialogControls();
}

void TSOWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    // Escape closes the window, which also deletes it, and does not reach QDialog's own handling
    // of the key.
    close();
    return;
  }
  QDialog::keyPressEvent(event);
}

// ---- The owner's object

TSettingsWindowObj::TSettingsWindowObj(TSettingsObj& settings, QWidget* owner)
    : QObject(owner), settings_(settings), owner_(owner) {}

TSettingsWindowObj::~TSettingsWindowObj() {
  // The window is a child of the owner and would outlive this object otherwise. If there is none,
  // null is deleted, which does nothing.
  delete window_.data();
}

void TSettingsWindowObj::KeepAboveOwner() {
  if (window_ == nullptr) return;
  // Read before the flags change, because that hides the window and the answer would be lost.
  const bool shown = window_->isVisible();
  // Off and on again: setting a flag that is already set changes nothing, so the window would not
  // be put in front anew.
  window_->setWindowFlag(Qt::WindowStaysOnTopHint, false);
  window_->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  if (!shown) return;  // changing the flags hides the window
  window_->show();
  window_->raise();
  window_->activateWindow();
}

void TSettingsWindowObj::ShowSettingsDialog(std::int32_t page) {
  // An open window is reused and keeps its state. A page it lacks leaves the current one selected;
  // the calls below bring the window forward in either case.
  if (window_ == nullptr) window_ = new TSOWindow(settings_, Hooks, owner_);
  (void)window_->SelectPage(page);
  window_->show();
  window_->raise();
  window_->activateWindow();
}

}  // namespace orv
