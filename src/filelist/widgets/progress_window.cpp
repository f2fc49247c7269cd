/*
 * Shows the progress of a search or of file processing in a window that stays responsive while the
 * work runs on the same thread, and asks yes or no questions in that same window. The work reports
 * through setters, which store a value and call ValueChanged; RefreshGUI then, at limited
 * intervals, writes the labels and handles pending messages, which is how a click on Cancel gets
 * through. Cancel sets canceled_, and nothing here clears it again. Decide puts a question through
 * Ask and remembers lasting answers per kind. Texts and ShowRows must be set before the first Show
 * or Ask, since Build reads them once.
 */
#include "filelist/widgets/progress_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "controls/dialogs.h"
#include "controls/labels.h"
#include "i18n/lang.h"
#include "platform/gui/application.h"
#include "platform/gui/canvas.h"
#include "textfiles/codepage_settings.h"
#include "platform/gui/reading_order.h"

namespace orv {
namespace {

// Continues behind the inserted text, so a replacement that contains the search text is not
// replaced again and the loop ends. The search text must not be empty: it would be found at every
// step.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  std::size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    pos += to.size();
  }
  return text;
}

// Drops the round brackets but keeps what they enclose: "file (s)" becomes "file s".
std::string ProgressWithoutBrackets(std::string text) {
  std::erase(text, '(');
  std::erase(text, ')');
  return text;
}

// Leading and trailing blanks and control characters removed.
std::string TrimControls(std::string_view text) {
  // The unsigned comparison matters for UTF-8: where char is signed, bytes from 0x80 up would be
  // negative and be cut off as control characters. A text of blanks alone gives an empty string.
  std::size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  return std::string(text.substr(b, e - b));
}

// A path that ends in a slash gives an empty name, one without a slash is returned whole. The
// result is a view into the argument and lives no longer than its text.
std::string_view FileNamePart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

TProgressWindowTexts ProcessProgressTextsFromLang() {
  TProgressWindowTexts t;
  // One test decides for the whole set: without a loaded language, or with this entry empty, the
  // built-in texts of the struct stay in use, so the two are not mixed.
  if (LangLength() <= 0 || Lang(695).empty()) return t;
  t.Caption = Lang(695);
  t.Status = Lang(299) + ":";
  t.CurrentFile = Lang(689) + ":";
  t.SourceFile = Lang(330) + ":";
  t.TargetFile = Lang(329) + ":";
  t.Cancel = Lang(249);
  t.OverwriteDialogTitle = Lang(211);
  t.OverwriteQuestionTitle = Lang(700);
  t.OverwriteQuestionDesc = Lang(213) + " " + Lang(701) + " " + Lang(702);
  t.LosslessDialogTitle = Lang(385);
  t.LosslessQuestionTitle = Lang(386);
  const std::string tail = " " + Lang(392) + " " + Lang(393);
  // The line break is more than layout: Ask splits the description at the first one and puts the
  // halves into two separate labels.
  t.LosslessDescSingle = ProgressWithoutBrackets(Lang(387)) + "\r\n" + Lang(391) + tail;
  t.LosslessDescList = ProgressWithoutBrackets(Lang(388)) + "\r\n" + Lang(390) + tail;
  t.LosslessDescAndOthers = ProgressWithoutBrackets(Lang(389)) + "\r\n" + Lang(390) + tail;
  t.RememberDecision = Lang(218);
  t.Yes = Lang(242);
  t.YesToAll = Lang(244);
  t.No = Lang(243);
  t.NoToAll = Lang(245);
  return t;
}

// Names the file and the folder directly around it, not the full path. For "/music/rock/a.mp3" the
// folder is first cut to "/music/rock", and the placeholders become "a.mp3" and "rock". Without a
// slash, or directly under the root, the folder name is empty.
std::string OverwriteQuestionText(std::string_view templateText, std::string_view target) {
  std::string_view folder = target;
  const std::size_t slash = folder.rfind('/');
  folder = slash == std::string_view::npos ? std::string_view() : folder.substr(0, slash);
  std::string text = ReplaceAll(std::string(templateText), "<X>", FileNamePart(target));
  return ReplaceAll(std::move(text), "<Y>", FileNamePart(folder));
}

// ---- TBaseProgressWindow

TBaseProgressWindow::TBaseProgressWindow(QWidget* owner, std::int32_t fileCount)
    : owner_(owner), fileCount_(std::max<std::int32_t>(0, fileCount)) {
  // The clock has to run before the first reading. Milliseconds narrowed to 32 bits wrap after
  // about 49.7 days, which RefreshGUI allows for.
  clock_.start();
  TickCount = [this] { return static_cast<std::uint32_t>(clock_.elapsed()); };
}

// The window exists only after Build; before that the pointer is null and delete does nothing.
// Labels, buttons and rows are its Qt children and go with it.
TBaseProgressWindow::~TBaseProgressWindow() {
  delete window_;
}

void TBaseProgressWindow::Build() {
  // Show and Ask both call this, so either may come first and later calls change nothing.
  if (window_ != nullptr) return;
  window_ = new gui::TDialog(owner_, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
  window_->setWindowTitle(gui::ToQ(Texts.Caption));
  window_->setMinimumWidth(700);
  // A window of its own takes no direction from its owner: mirrored for a right-to-left
  // interface language, captions and the check box included.
  const bool rightToLeft = RightToLeft || (owner_ != nullptr && owner_->layoutDirection() == Qt::RightToLeft);
  window_->setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
  // No close box: Escape would close the window under the running work; it cancels instead.
  auto* outer = new QHBoxLayout(window_);
  outer->setContentsMargins(20, 20, 0, 0);
  outer->setSpacing(26);
  auto* icon = new QLabel(window_);
  icon->setPixmap(QApplication::windowIcon().isNull()
                      ? window_->style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(48, 48)
                      : QApplication::windowIcon().pixmap(48, 48));
  icon->setFixedSize(48, 48);
  icon->setScaledContents(true);
  outer->addWidget(icon, 0, Qt::AlignTop);
  auto* main = new QVBoxLayout;
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(0);
  outer->addLayout(main, 1);

  title_ = new QLabel(gui::ToQ(Texts.Caption), window_);
  QFont big = title_->font();
  big.setPointSize(12);
  title_->setFont(big);
  main->addWidget(title_);
  main->addSpacing(14);
  // A count of 0 means the total is unknown: no bar is made, and UpdateLabels leaves out the total
  // as well.
  if (fileCount_ > 0) {
    bar_ = new QProgressBar(window_);
    bar_->setRange(0, fileCount_);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    auto* barRow = new QHBoxLayout;
    barRow->setContentsMargins(0, 0, 20, 20);
    barRow->addWidget(bar_);
    main->addLayout(barRow);
  }
  // The order must follow the row constants, as the same index selects the caption, the ShowRows
  // flag and the value label. The file row is called the source only when a target row stands
  // below it.
  const std::array<std::string, kProgressRowCount> captionTexts = {
      Texts.Status,        ShowRows[prTargetFile] ? Texts.SourceFile : Texts.CurrentFile,
      Texts.TargetFile,    Texts.SearchedFiles,
      Texts.CurrentFolder, Texts.SearchedFolders};
  gui::TCanvas canvas(window_->font());
  // Measured over the visible rows alone and used as the minimum for each caption, so the values
  // start in one column: captions of 60 and 90 pixels both get 110.
  int captionWidth = 0;
  for (int r = 0; r < kProgressRowCount; ++r)
    if (ShowRows[r]) captionWidth = std::max(captionWidth, canvas.TextWidth(captionTexts[r]));
  captionWidth += 20;
  for (int r = 0; r < kProgressRowCount; ++r) {
    if (!ShowRows[r]) continue;
    auto* row = new QWidget(window_);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 20, 5);
    rowLayout->setSpacing(6);
    captions_[r] = new QLabel(gui::ToQ(captionTexts[r]), row);
    captions_[r]->setMinimumWidth(captionWidth);
    // Leading: the caption's own side whatever script its text is in, the value next to it.
    captions_[r]->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    values_[r] = new QLabel(row);
    // Beside the caption even for a value in left-to-right script (a path, a count): a
    // selectable label would otherwise place it by the direction of its own text.
    values_[r]->setAlignment(Qt::AlignAbsolute | (rightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    values_[r]->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Paths keep the width the layout gives them and are shortened to it.
    if (r == prCurrentFile || r == prTargetFile || r == prCurrentFolder)
      values_[r]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    captions_[r]->setBuddy(values_[r]);
    rowLayout->addWidget(captions_[r]);
    rowLayout->addWidget(values_[r], 1);
    rows_[r] = row;
    main->addWidget(row);
  }
  questionTitle_ = new QLabel(window_);
  QFont bold = questionTitle_->font();
  bold.setBold(true);
  questionTitle_->setFont(bold);
  questionTitle_->setContentsMargins(0, 20, 0, 0);
  questionText1_ = new QLabel(window_);
  questionText2_ = new QLabel(window_);
  for (QLabel* l : {questionText1_, questionText2_}) {
    l->setWordWrap(true);
    l->setContentsMargins(0, 5, 20, 0);
  }
  remember_ = new QCheckBox(window_);
  remember_->setContentsMargins(0, 5, 20, 0);
  // Hidden until Ask needs them; a layout gives hidden widgets no room, so the window first opens
  // at the height of the progress rows.
  for (QWidget* w : {static_cast<QWidget*>(questionTitle_), static_cast<QWidget*>(questionText1_),
                     static_cast<QWidget*>(questionText2_), static_cast<QWidget*>(remember_)}) {
    main->addWidget(w);
    w->hide();
  }
  auto* buttons = new QHBoxLayout;
  buttonRow_ = buttons;
  buttons->setContentsMargins(0, 15, 13, 20);
  buttons->setSpacing(7);
  const auto makeButton = [this](const std::string& text) {
    auto* b = new QPushButton(gui::ToQ(text), window_);
    b->setMinimumWidth(80);
    // Buttons in a dialog are auto-default in Qt, and Enter would press one of them, here possibly
    // Cancel in the middle of the work. Ask makes Yes the default for the time of a question.
    b->setAutoDefault(false);
    return b;
  };
  cancel_ = makeButton(Texts.Cancel);
  yes_ = makeButton(Texts.Yes);
  yesToAll_ = makeButton(Texts.YesToAll);
  no_ = makeButton(Texts.No);
  noToAll_ = makeButton(Texts.NoToAll);
  for (QPushButton* b : {cancel_, yes_, yesToAll_, no_, noToAll_}) buttons->addWidget(b);
  buttons->addStretch(1);
  for (QPushButton* b : {yes_, yesToAll_, no_, noToAll_}) b->hide();
  main->addLayout(buttons);
  // During plain progress the click only sets the flag: the window stays and the work has to
  // notice and stop. While a question is open the window is modal, and done is needed as well to
  // end the exec call in Ask.
  QObject::connect(cancel_, &QPushButton::clicked, window_, [this] {
    canceled_ = true;
    if (window_->isModal()) window_->done(mrCancel);
  });
  QObject::connect(yes_, &QPushButton::clicked, window_, [this] { window_->done(mrYes); });
  QObject::connect(no_, &QPushButton::clicked, window_, [this] { window_->done(mrNo); });
  QObject::connect(yesToAll_, &QPushButton::clicked, window_, [this] { window_->done(mrYesToAll); });
  QObject::connect(noToAll_, &QPushButton::clicked, window_, [this] { window_->done(mrNoToAll); });
  // Escape and the window manager's close cancel the work instead of hiding the window.
  QObject::connect(window_, &QDialog::rejected, window_, [this] { canceled_ = true; });
  window_->adjustSize();
  if (owner_ != nullptr) {
    // Centres on the owner's top-level window, frame included. With its centre at 500, 400 and a
    // window of 700 by 200, the corner goes to 150, 300.
    const QRect o = owner_->window()->frameGeometry();
    window_->move(o.center() - QPoint(window_->width() / 2, window_->height() / 2));
  }
}

void TBaseProgressWindow::FitHeight() {
  // Word-wrapped texts need the height for the window's width, which adjustSize misses.
  window_->layout()->invalidate();
  // Showing or hiding parts changes what the layout needs; without invalidating and activating it
  // first, the height would be computed from the old state.
  window_->layout()->activate();
  const int width = std::max(window_->width(), window_->minimumWidth());
  const int height = window_->hasHeightForWidth() ? window_->heightForWidth(width) : window_->sizeHint().height();
  window_->resize(width, std::max(height, window_->minimumSizeHint().height()));
}

void TBaseProgressWindow::Show() {
  Build();
  // Not modal, so the call returns at once and the work can go on; Ask also relies on this to get
  // back to plain progress.
  window_->setModal(false);
  window_->show();
  window_->raise();
}

void TBaseProgressWindow::Hide() {
  if (window_ != nullptr) window_->hide();
}

// With automatic refresh on, each setter may handle pending messages, so canceled_ can change
// during the call. With it off, the caller has to call RefreshGUI itself.
void TBaseProgressWindow::ValueChanged() {
  if (AutoRefreshGUIOnValueChange) RefreshGUI();
}

void TBaseProgressWindow::SetCurrentFile(std::string_view path) {
  currentFile_ = path;
  // Counts calls, not distinct paths, so call this once per file; the same path given twice counts
  // as two. The target setter does not count, or each file with a target would be counted twice.
  ++currentFileNumber_;
  ValueChanged();
}

void TBaseProgressWindow::SetTargetFile(std::string_view path) {
  targetFile_ = path;
  ValueChanged();
}

void TBaseProgressWindow::SetCurrentFolder(std::string_view folder) {
  // An unchanged folder costs no refresh, which helps a search that reports the folder again for
  // each file in it.
  if (folder == currentFolder_) return;
  currentFolder_ = folder;
  ValueChanged();
}

void TBaseProgressWindow::SetSearchedFiles(std::int32_t count) {
  if (count == searchedFiles_) return;
  searchedFiles_ = count;
  ValueChanged();
}

void TBaseProgressWindow::SetSearchedFolders(std::int32_t count) {
  if (count == searchedFolders_) return;
  searchedFolders_ = count;
  ValueChanged();
}

void TBaseProgressWindow::UpdateLabels() {
  const auto setPath = [](QLabel* label, const std::string& path) {
    if (label == nullptr) return;
    gui::TCanvas canvas(label->font());
    // Keeps 15 pixels free, so a label of 415 shortens the path to 400. A label with no usable
    // width yet gets the full path.
    const int width = std::max(0, label->width() - 15);
    label->setText(gui::ToQ(width > 0 ? MinimizeName(path, canvas, width) : path));
  };
  setPath(values_[prCurrentFile], currentFile_);
  setPath(values_[prTargetFile], targetFile_);
  // QProgressBar ignores a value beyond its range, so without the cap the bar would not move to
  // full when more files are reported than announced. The status text is not capped and would show
  // "11 / 10".
  if (bar_ != nullptr) bar_->setValue(std::min(currentFileNumber_, fileCount_));
  // Rows switched off in ShowRows have no labels, hence the null tests here and in setPath.
  if (values_[prStatus] != nullptr) {
    std::string status = std::to_string(currentFileNumber_);
    if (fileCount_ > 0) status += " / " + std::to_string(fileCount_);
    values_[prStatus]->setText(gui::ToQ(status));
  }
  if (values_[prSearchedFiles] != nullptr) values_[prSearchedFiles]->setText(QString::number(searchedFiles_));
  if (values_[prSearchedFolders] != nullptr) values_[prSearchedFolders]->setText(QString::number(searchedFolders_));
  setPath(values_[prCurrentFolder], currentFolder_);
}

void TBaseProgressWindow::RefreshGUI() {
  const std::uint32_t now = TickCount();
  // A negative interval counts as 0, which lets each call through. With 100 and a last refresh at
  // 1000, a call at 1099 returns and one at 1100 draws. The sum below is formed in 64 bits because
  // near the top of the 32-bit range it would wrap to a small number and the limit would fail.
  const auto interval = static_cast<std::uint32_t>(std::max<std::int32_t>(0, RefreshGUIInterval));
  // A counter that wrapped below the last refresh refreshes at once.
  if (refreshedOnce_ && lastRefresh_ <= now &&
      static_cast<std::uint64_t>(now) < static_cast<std::uint64_t>(lastRefresh_) + interval)
    return;
  // Until this is set the interval is not looked at, so the first call draws whatever the counter
  // says.
  refreshedOnce_ = true;
  ++refreshCount_;
  UpdateLabels();
  gui::ProcessPendingMessages();
  // Takes the time read on entry, so the interval runs from the start of this refresh and includes
  // the time spent on drawing and messages.
  lastRefresh_ = now;
}

std::int32_t TBaseProgressWindow::Ask(TProgressQuestion kind, const std::string& title,
                                      const std::string& questionTitle, const std::string& description,
                                      bool& remember) {
  // A question can come before the first Show, so the window may have to be made here.
  Build();
  UpdateLabels();  // the question is about the file shown, whatever the throttle skipped
  // Qt applies a change of modality only to a window that is not visible, so it is hidden before
  // it becomes modal.
  window_->hide();
  const QString savedCaption = window_->windowTitle();
  const QString savedTitle = title_->text();
  window_->setWindowTitle(gui::ToQ(title));
  title_->setText(gui::ToQ(title));
  questionTitle_->setText(gui::ToQ(questionTitle));
  questionTitle_->show();
  // The first line break divides the description over the two labels, and trimming removes breaks
  // left at the edges. A description without one uses the first label alone.
  const std::size_t split = description.find("\r\n");
  if (split != std::string::npos) {
    questionText1_->setText(gui::ToQ(TrimControls(std::string_view(description).substr(0, split))));
    questionText2_->setText(gui::ToQ(TrimControls(std::string_view(description).substr(split + 2))));
    questionText1_->show();
    questionText2_->show();
  } else {
    questionText1_->setText(gui::ToQ(description));
    questionText1_->show();
    questionText2_->hide();
  }
  remember_->setChecked(false);
  remember_->setText(gui::ToQ(Texts.RememberDecision));
  remember_->show();
  // The two buttons for all files stay hidden; the check box gives the lasting answer instead.
  // Decide understands both ways.
  yes_->show();
  no_->show();
  // Cancel moves to the right edge while a question shows.
  QHBoxLayout* buttons = buttonRow_;
  buttons->removeWidget(cancel_);
  // Appended behind the stretch that Build added, which pushes the button to the far end;
  // inserting it at index 0 after the question puts it back in front.
  buttons->addWidget(cancel_);
  yes_->setDefault(true);
  FitHeight();
  // The Cancel handler reads this state to tell a question from plain progress, so it is set
  // before the callback, which may already press a button.
  window_->setModal(true);
  if (OnQuestionShowing) OnQuestionShowing(*window_, kind);
  const int result = window_->exec();
  remember = remember_->isChecked();
  // Back to the progress state.
  window_->setWindowTitle(savedCaption);
  title_->setText(savedTitle);
  for (QWidget* w : {static_cast<QWidget*>(questionTitle_), static_cast<QWidget*>(questionText1_),
                     static_cast<QWidget*>(questionText2_), static_cast<QWidget*>(remember_),
                     static_cast<QWidget*>(yes_), static_cast<QWidget*>(no_), static_cast<QWidget*>(yesToAll_),
                     static_cast<QWidget*>(noToAll_)})
    w->hide();
  buttons->removeWidget(cancel_);
  buttons->insertWidget(0, cancel_);
  window_->setModal(false);
  FitHeight();
  // The flag is tested besides the result, so Escape and a cancel from before the question count
  // too: even a Yes then comes back as mrCancel. The window stays hidden, as the work is about to
  // end.
  if (result == mrCancel || canceled_) {
    canceled_ = true;
    window_->hide();
    return mrCancel;
  }
  // Finishing exec has hidden the window, so it is shown again for the files that follow.
  Show();
  return result;
}

// ---- TFileSearchProgressWindow

TFileSearchProgressWindow::TFileSearchProgressWindow(QWidget* owner) : TBaseProgressWindow(owner, 0) {
  // Setting this after the base constructor is early enough, because the rows are made in Build.
  // With a total of 0 the status row shows the bare number of SetCurrentFile calls, here the files
  // found.
  ShowRows = {true, true, false, true, true, true};
  Texts.Status = "Found:";
  Texts.CurrentFile = "Last found:";
}

// ---- TFileProcessProgressWindow

TFileProcessProgressWindow::TFileProcessProgressWindow(QWidget* owner, std::int32_t fileCount, bool showTarget)
    : TBaseProgressWindow(owner, fileCount) {
  ShowRows = {true, true, showTarget, false, false, false};
}

void TFileProcessProgressWindow::UpdateFile(std::string_view source, std::string_view target) {
  currentFile_ = source;
  targetFile_ = target;
  // Both paths are stored before the one refresh, so the window cannot show a new source beside
  // the previous target, and the pair counts as one file.
  ++currentFileNumber_;
  ValueChanged();
}

bool TFileProcessProgressWindow::Decide(TProgressQuestion kind, const std::string& title,
                                        const std::string& questionTitle, const std::string& description) {
  // Answers are kept per kind: a lasting Yes for overwriting does not settle the question about
  // lossy encoding. A remembered answer returns without showing anything.
  if (decisions_[kind] == kDecisionYesToAll) return true;
  if (decisions_[kind] == kDecisionNoToAll) return false;
  bool remember = false;
  switch (Ask(kind, title, questionTitle, description, remember)) {
    // Yes with the box checked has the same effect as Yes to all, and likewise for No.
    case mrYes:
      if (remember) decisions_[kind] = kDecisionYesToAll;
      return true;
    case mrNo:
      if (remember) decisions_[kind] = kDecisionNoToAll;
      return false;
    case mrYesToAll:
      decisions_[kind] = kDecisionYesToAll;
      return true;
    case mrNoToAll:
      decisions_[kind] = kDecisionNoToAll;
      return false;
    // Cancel also gives false but is not remembered as an answer; canceled_ is what tells it from
    // a No.
    default:
      return false;
  }
}

// Asks about targetFile_, so UpdateFile or SetTargetFile must have been called for this file
// first.
bool TFileProcessProgressWindow::AskOverwrite() {
  return Decide(pqOverwrite, Texts.OverwriteDialogTitle, Texts.OverwriteQuestionTitle,
                OverwriteQuestionText(Texts.OverwriteQuestionDesc, targetFile_));
}

bool TFileProcessProgressWindow::AskLossyEncoding(std::string_view codePageName, const TStrArray& characters) {
  // The text is composed before Decide looks for a remembered answer, so this work is done for
  // each call, even when no question appears.
  std::string description;
  FormatCharListMessage(Texts.LosslessDescSingle, Texts.LosslessDescList, Texts.LosslessDescAndOthers, codePageName,
                        targetFile_, characters, kLossyListLimit, description);
  return Decide(pqLossy, Texts.LosslessDialogTitle, Texts.LosslessQuestionTitle, description);
}

}  // namespace orv
