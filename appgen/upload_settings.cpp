#include "appgen/upload_settings.h"

// Generated at configure time from the build's upload settings.
#include "upload_values.h"

namespace appgen {

const std::string_view UploadBoardName = kConfiguredBoardName;
const std::string_view UploadBoardPhone = kConfiguredBoardPhone;
const std::string_view UploadAlias = kConfiguredAlias;
const std::string_view UploadPassword = kConfiguredPassword;

}  // namespace appgen
