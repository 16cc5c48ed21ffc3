#include "catalogue/auto_select.h"

#include "driver/mouse.h"
#include "driver/program_state.h"
#include "screen/option_fields.h"
#include "screen/page_drawing.h"

void auto_select(bool from_key) {
    mouse_hide();
    if (!from_key) {
        unhighlight_field(FIELD_AUTO_SELECT);
        draw_auto_select_button(true);
        program_state.current_field = FIELD_AUTO_SELECT;
    }
    mouse_show();
    if (!from_key && !mouse_fresh_press(program_state.mouse)) {
        return;
    }
    // Choosing the map from the selected WADs arrives with the commands of the page.
}
