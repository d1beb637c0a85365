# The files compiled alone, not in a batch (tarvel_batches), per library or
# test program: each declares a name that another file of its target also
# declares (a constant, a helper, a type in an anonymous namespace), defines
# a macro it leaves defined, or includes a header that cannot share a file
# with another's.

# Libraries.
set(TARVEL_APART_platform_gdi Icons.cpp Surface.cpp SystemIcons.cpp Text.cpp)
set(TARVEL_APART_platform_classlib ComCtrls_TreeView.cpp ImageLists.cpp PropertyTable.cpp)
set(TARVEL_APART_skin_forms te_forms_menus_paint.cpp)
# A file-wide `using namespace` would reach the next files of its batch.
set(TARVEL_APART_skin_core te_theme.cpp)
set(TARVEL_APART_skin_themes theme_flat.cpp theme_flat_bars.cpp theme_msstyles_bars.cpp theme_se3_bars.cpp
    theme_se3_controls.cpp theme_se3_window.cpp theme_se3objects_bitmaps.cpp)
# te_extctrls_header.h and ComCtrls_ListView.h name the same header-control
# types, so no file that includes the one may share a batch with the other's.
set(TARVEL_APART_skin_extctrls te_extctrls_header.cpp)
# te_controls_spin.h and theme_se3objects.h both name saLeft and saRight, so
# the one file that includes the spin edit's header stands alone.
set(TARVEL_APART_skin_extras te_dialogs_file_glyphs.cpp te_extended_headerlist.cpp te_extra_effect_composites.cpp
    te_extra_effect_edits.cpp)
set(TARVEL_APART_app Main_Frame.cpp Main_HisAlarm.cpp Main_Pages.cpp Main_Pages_Text.cpp Main_Parallel.cpp Main_Poll.cpp
    Main_Schedule.cpp Main_SerialNum.cpp Main_Telemetry.cpp Main_TsbsQuery.cpp SeriNum.cpp)
set(TARVEL_APART_bms_sim ModuleState.cpp)
set(TARVEL_APART_skin_controls te_controls_label.cpp te_controls_edit_paint.cpp)

# Test programs.
set(TARVEL_APART_platform_gdi_tests DcTest.cpp LineStylesTest.cpp PolygonFillTest.cpp PrimitivesTest.cpp)
set(TARVEL_APART_platform_system_tests ResourceModuleTest.cpp)
set(TARVEL_APART_winsys_tests PrintWindowTest.cpp)
set(TARVEL_APART_classlib_tests FilerTest.cpp GalleryTest.cpp ImageListTest.cpp)
set(TARVEL_APART_skin_core_tests te_bitmap_resourceTest.cpp)
set(TARVEL_APART_skin_extctrls_tests BarsGalleryTest.cpp HeaderControlTest.cpp)
set(TARVEL_APART_skin_extras_tests EffectCompositesTest.cpp ExtraSkinFixture.cpp HeaderListBoxTest.cpp)
set(TARVEL_APART_link_tests ReplyValidatorTest.cpp)
set(TARVEL_APART_app_tests SerialNumberTest.cpp)
# X's headers define macros that clash with every file after them.
set(TARVEL_APART_app_xvfb XTopWindows.cpp)
set(TARVEL_APART_bms_sim_tests SimulatorTest.cpp)
set(TARVEL_APART_skingen_tests SkinGenTest.cpp)
