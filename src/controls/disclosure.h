// A disclosure control: the control that opens and closes a section (the arrow of a folding
// panel's header, the title of a code page dialog section), as a keyboard and a screen reader
// meet it. Space, Return and Enter on the focused control open or close the section. A screen
// reader finds a button named by its section (the control's accessible name) whose state says
// whether the section is expanded or collapsed, and whose press and toggle actions open or
// close it; each change is announced. GUI thread.
#pragma once

#include <QWidget>
#include <functional>

namespace orv {

// Makes control a disclosure: isOpen tells the section's state, setOpen changes it. Call it
// before anything asks for the control's accessible interface (right after creating it).
void MakeDisclosure(QWidget* control, std::function<bool()> isOpen, std::function<void(bool)> setOpen);
// Tells screen readers that the section of a disclosure opened or closed.
void DisclosureChanged(QWidget* control);

}  // namespace orv
