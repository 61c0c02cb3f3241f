#include "core/SoundContext.h"

#include <canberra.h>

namespace SoundContext {

ca_context* get()
{
    static ca_context* context = [] {
        ca_context* made = nullptr;
        if (ca_context_create(&made) != CA_SUCCESS)
            return static_cast<ca_context*>(nullptr);
        ca_context_change_props(made, CA_PROP_APPLICATION_NAME, "Kestrum", CA_PROP_APPLICATION_ID,
                                "org.kestrum.Kestrum", nullptr);
        return made;
    }();
    return context;
}

} // namespace SoundContext
