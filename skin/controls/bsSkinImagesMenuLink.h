#pragma once
// The images menu as the buttons see it. The menu itself (its palette window) belongs to the
// form library, which stands above this one: it derives from this class, and the buttons reach
// it only through what is declared here.
#include <string>

#include "platform/classes/Controls.h"

class TCustomImageList;

class TbsCustomImagesMenu : public TComponent {
 public:
  using TComponent::TComponent;

  // Opens the palette under the screen rectangle R (a button's).
  virtual void PopupUnderRect(const TRect& R) = 0;
  // The selected item's image list, image index and caption; false without a selected item.
  virtual bool GetSelectedImage(TCustomImageList*& Images, Integer& ImageIndex,
                                std::string& Caption) const = 0;

  // Hooks of the button that pops this menu: another image was chosen (the button repaints its
  // face), and the palette closed (the button comes up).
  TNotifyEvent ChangeHook;  // also called OnInternalChange
  TNotifyEvent CloseHook;   // also called OnInternalMenuClose
};
