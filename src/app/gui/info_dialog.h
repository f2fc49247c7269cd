// TInfoDialogObj: the "Help and Introduction" window, a header picture above a page control
// whose introduction page (5000) shows the help texts and, for a program with a batch mode,
// the paragraph on script control with a link to its web page. Not modal, at most one
// window, freed when closed; a language change re-captions an open window.
//
// Lifetime: owned by the main window. GUI thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <string>

#include "core/types.h"
#include "i18n/languages.h"

class QDialog;
class QImage;

namespace orv {

inline constexpr std::int32_t kInfoPageIntroduction = 5000;

// The program's header picture (the JPEG resource ":/orvalis/header.jpg", decoded as the
// splash pictures are), read once; the same for every language. Null when it is missing.
const QImage& ProgramHeaderPicture();

class TInfoDialogObj : public QObject {
 public:
  explicit TInfoDialogObj(QObject* parent = nullptr);
  ~TInfoDialogObj() override;

  TLanguageId Language() const noexcept { return language_; }
  void SetLanguage(TLanguageId id);
  // Text ids of the introduction's paragraphs, in order.
  TIntArray HelpTexts;
  bool HasBatchVersion = false;
  // Credit lines the program object hands over; kept, no page shows them.
  TStrArray InfoThanks;
  // The program's web page, host and path without scheme.
  std::string ProgWebsite;
  // Appended to links into the program's own web domain (URLPart) when opened.
  std::string ProgURLRef;
  std::string ProgURLPart;
  std::uint32_t ColorLinks = 0xB57254;
  // Fills the header picture for a language; false (or unassigned) hides the header. The
  // header (a TStretchImage "headerimg") repeats the picture's edge to the window's width.
  std::function<bool(TLanguageId language, QImage& picture)> OnFetchHeaderImage;

  // Shows the window (built when closed) with the page selected; a number without a page
  // keeps the current one.
  void ShowPage(std::int32_t page);
  // The open window, null while closed.
  QDialog* Window() const { return window_; }
  // The markup of a page.
  std::string PageText(std::int32_t page) const;

 private:
  void Build(std::int32_t page);
  void ApplyLanguage();

  TLanguageId language_ = kLangIdEN;
  QPointer<QDialog> window_;
};

}  // namespace orv
