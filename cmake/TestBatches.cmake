# The test files compiled alone, not in a batch (tarvel_test_batches), per
# test program: each declares a name that another file of its program also
# declares (a constant, a helper, a type in an anonymous namespace), or
# includes a header that cannot share a file with another's.
set(TARVEL_APART_platform_gdi_tests DcTest.cpp LineStylesTest.cpp PolygonFillTest.cpp PrimitivesTest.cpp)
set(TARVEL_APART_platform_system_tests ResourceModuleTest.cpp)
set(TARVEL_APART_winsys_tests PrintWindowTest.cpp)
set(TARVEL_APART_classlib_tests FilerTest.cpp GalleryTest.cpp ImageListTest.cpp)
set(TARVEL_APART_skin_core_tests te_bitmap_resourceTest.cpp)
set(TARVEL_APART_skin_extctrls_tests BarsGalleryTest.cpp HeaderControlTest.cpp)
set(TARVEL_APART_skin_extras_tests EffectCompositesTest.cpp ExtraSkinFixture.cpp HeaderListBoxTest.cpp)
set(TARVEL_APART_link_tests ReplyValidatorTest.cpp)
set(TARVEL_APART_app_tests SerialNumberTest.cpp)
set(TARVEL_APART_bms_sim_tests SimulatorTest.cpp)
set(TARVEL_APART_skingen_tests SkinGenTest.cpp)
