// The WebView2 COM interfaces, IIDs and enums this backend uses, declared by the project
// itself: no SDK header is shipped or needed.
//
// Everything is generated from the tables below, so that one table gives both the C++
// declarations and a list (interface, slot, method, IID, enum value) that a test compares
// with the facts recorded for the runtime's ABI.
//
//   VORNAK_WV2_INTERFACES(X)  X(interface, base, "IID") for each interface, a base before
//                             the interfaces that derive from it.
//   VORNAK_WV2_<interface>(M, P)
//                             the interface's own methods in vtable order (its base's come
//                             first): M(name, (parameters)) is declared with its signature,
//                             P(name) holds a slot the backend never calls, so that the
//                             slots after it keep their places.
//   VORNAK_WV2_ENUMS(E)       E(enum, underlying type) for each enum, and
//   VORNAK_WV2_<enum>(V, e)   its members, V(e, member, value).
//
// Every method returns HRESULT with the stdcall convention. Strings a method returns are
// allocated with CoTaskMemAlloc and freed by the receiver with CoTaskMemFree, also when the
// runtime calls an object of ours.
#pragma once

// First: the system's headers with the backend's settings (Unicode), whichever file comes first
// in a unity build.
#include "win32.hpp"

#include <eventtoken.h>
#include <objbase.h>
#include <objidl.h>
#include <windows.h>

#include <cstdint>

// ---------------------------------------------------------------------------------------
// Interfaces: base and IID.
#define VORNAK_WV2_INTERFACES(X)                                                                   \
  X(ICoreWebView2Environment, IUnknown, "B96D755E-0319-4E92-A296-23436F46A1FC")                    \
  X(ICoreWebView2Environment2, ICoreWebView2Environment, "41F3632B-5EF4-404F-AD82-2D606C5A9A21")   \
  X(ICoreWebView2Environment3, ICoreWebView2Environment2, "80A22AE3-BE7C-4CE2-AFE1-5A50056CDEEB")  \
  X(ICoreWebView2Environment4, ICoreWebView2Environment3, "20944379-6DCF-41D6-A0A0-ABC0FC50DE0D")  \
  X(ICoreWebView2Environment5, ICoreWebView2Environment4, "319E423D-E0D7-4B8D-9254-AE9475DE9B17")  \
  X(ICoreWebView2Environment6, ICoreWebView2Environment5, "E59EE362-ACBD-4857-9A8E-D3644D9459A9")  \
  X(ICoreWebView2Environment7, ICoreWebView2Environment6, "43C22296-3BBD-43A4-9C00-5C0DF6DD29A2")  \
  X(ICoreWebView2Environment8, ICoreWebView2Environment7, "D6EB91DD-C3D2-45E5-BD29-6DC2BC4DE9CF")  \
  X(ICoreWebView2Environment9, ICoreWebView2Environment8, "F06F41BF-4B5A-49D8-B9F6-FA16CD29F274")  \
  X(ICoreWebView2EnvironmentOptions, IUnknown, "2FDE08A8-1E9A-4766-8C05-95A9CEB9D1C5")             \
  X(ICoreWebView2EnvironmentOptions4, IUnknown, "AC52D13F-0D38-475A-9DCA-876580D6793E")            \
  X(ICoreWebView2CustomSchemeRegistration, IUnknown, "D60AC92C-37A6-4B26-A39E-95CFE59047BB")       \
  X(ICoreWebView2Controller, IUnknown, "4D00C0D1-9434-4EB6-8078-8697A560334F")                     \
  X(ICoreWebView2Controller2, ICoreWebView2Controller, "C979903E-D4CA-4228-92EB-47EE3FA96EAB")     \
  X(ICoreWebView2Controller3, ICoreWebView2Controller2, "F9614724-5D2B-41DC-AEF7-73D62B51543B")    \
  X(ICoreWebView2, IUnknown, "76ECEACB-0462-4D94-AC83-423A6793775E")                               \
  X(ICoreWebView2_2, ICoreWebView2, "9E8F0CF8-E670-4B5E-B2BC-73E061E3184C")                        \
  X(ICoreWebView2_3, ICoreWebView2_2, "A0D6DF20-3B92-416D-AA0C-437A9C727857")                      \
  X(ICoreWebView2_4, ICoreWebView2_3, "20D02D59-6DF2-42DC-BD06-F98A694B1302")                      \
  X(ICoreWebView2_5, ICoreWebView2_4, "BEDB11B8-D63C-11EB-B8BC-0242AC130003")                      \
  X(ICoreWebView2_6, ICoreWebView2_5, "499AADAC-D92C-4589-8A75-111BFC167795")                      \
  X(ICoreWebView2_7, ICoreWebView2_6, "79C24D83-09A3-45AE-9418-487F32A58740")                      \
  X(ICoreWebView2_8, ICoreWebView2_7, "E9632730-6E1E-43AB-B7B8-7B2C9E62E094")                      \
  X(ICoreWebView2_9, ICoreWebView2_8, "4D7B2EAB-9FDC-468D-B998-A9260B5ED651")                      \
  X(ICoreWebView2_10, ICoreWebView2_9, "B1690564-6F5A-4983-8E48-31D1143FECDB")                     \
  X(ICoreWebView2_11, ICoreWebView2_10, "0BE78E56-C193-4051-B943-23B460C08BDB")                    \
  X(ICoreWebView2_12, ICoreWebView2_11, "35D69927-BCFA-4566-9349-6B3E0D154CAC")                    \
  X(ICoreWebView2_13, ICoreWebView2_12, "F75F09A8-667E-4983-88D6-C8773F315E84")                    \
  X(ICoreWebView2_14, ICoreWebView2_13, "6DAA4F10-4A90-4753-8898-77C5DF534165")                    \
  X(ICoreWebView2_15, ICoreWebView2_14, "517B2D1D-7DAE-4A66-A4F4-10352FFB9518")                    \
  X(ICoreWebView2_16, ICoreWebView2_15, "0EB34DC9-9F91-41E1-8639-95CD5943906B")                    \
  X(ICoreWebView2_17, ICoreWebView2_16, "702E75D4-FD44-434D-9D70-1A68A6B1192A")                    \
  X(ICoreWebView2_18, ICoreWebView2_17, "7A626017-28BE-49B2-B865-3BA2B3522D90")                    \
  X(ICoreWebView2_19, ICoreWebView2_18, "6921F954-79B0-437F-A997-C85811897C68")                    \
  X(ICoreWebView2_20, ICoreWebView2_19, "B4BC1926-7305-11EE-B962-0242AC120002")                    \
  X(ICoreWebView2_21, ICoreWebView2_20, "C4980DEA-587B-43B9-8143-3EF3BF552D95")                    \
  X(ICoreWebView2_22, ICoreWebView2_21, "DB75DFC7-A857-4632-A398-6969DDE26C0A")                    \
  X(ICoreWebView2Settings, IUnknown, "E562E4F0-D7FA-43AC-8D71-C05150499F00")                       \
  X(ICoreWebView2Settings2, ICoreWebView2Settings, "EE9A0F68-F46C-4E32-AC23-EF8CAC224D2A")         \
  X(ICoreWebView2Settings3, ICoreWebView2Settings2, "FDB5AB74-AF33-4854-84F0-0A631DEB5EBA")        \
  X(ICoreWebView2Settings4, ICoreWebView2Settings3, "CB56846C-4168-4D53-B04F-03B6D6796FF2")        \
  X(ICoreWebView2Settings5, ICoreWebView2Settings4, "183E7052-1D03-43A0-AB99-98E043B66B39")        \
  X(ICoreWebView2Settings6, ICoreWebView2Settings5, "11CB3ACD-9BC8-43B8-83BF-F40753714F87")        \
  X(ICoreWebView2Deferral, IUnknown, "C10E7F7B-B585-46F0-A623-8BEFBF3E4EE0")                       \
  X(ICoreWebView2HttpHeadersCollectionIterator, IUnknown, "0702FC30-F43B-47BB-AB52-A42CB552AD9F")  \
  X(ICoreWebView2HttpRequestHeaders, IUnknown, "E86CAC0E-5523-465C-B536-8FB9FC8C8C60")             \
  X(ICoreWebView2HttpResponseHeaders, IUnknown, "03C5FF5A-9B45-4A88-881C-89A9F328619C")            \
  X(ICoreWebView2NavigationStartingEventArgs, IUnknown, "5B495469-E119-438A-9B18-7604F25F2E49")    \
  X(ICoreWebView2NavigationCompletedEventArgs, IUnknown, "30D68B7D-20D9-4752-A9CA-EC8448FBB5C1")   \
  X(ICoreWebView2ContentLoadingEventArgs, IUnknown, "0C8A1275-9B6B-4901-87AD-70DF25BAFA6E")        \
  X(ICoreWebView2SourceChangedEventArgs, IUnknown, "31E0E545-1DBA-4266-8914-F63848A1F7D7")         \
  X(ICoreWebView2AcceleratorKeyPressedEventArgs, IUnknown, "9F760F8A-FB79-42BE-9990-7B56900FA9C7") \
  X(ICoreWebView2NewWindowRequestedEventArgs, IUnknown, "34ACB11C-FC37-4418-9132-F9C21D1EAFB9")    \
  X(ICoreWebView2WebMessageReceivedEventArgs, IUnknown, "0F99A40C-E962-4207-9E92-E3D542EFF849")    \
  X(ICoreWebView2WebResourceRequest, IUnknown, "97055CD4-512C-4264-8B5F-E3F446CEA6A5")             \
  X(ICoreWebView2WebResourceResponse, IUnknown, "AAFCC94F-FA27-48FD-97DF-830EF75AAEC9")            \
  X(ICoreWebView2WebResourceRequestedEventArgs, IUnknown, "453E667F-12C7-49D4-BE6D-DDBE7956F57A")  \
  X(ICoreWebView2ProcessFailedEventArgs, IUnknown, "8155A9A4-1474-4A86-8CAE-151B0FA6B8CA")         \
  X(ICoreWebView2PermissionRequestedEventArgs, IUnknown, "973AE2EF-FF18-4894-8FB2-3C758F046810")   \
  X(ICoreWebView2PermissionRequestedEventArgs2, ICoreWebView2PermissionRequestedEventArgs,         \
    "74D7127F-9DE6-4200-8734-42D6FB4FF741")                                                        \
  X(ICoreWebView2PermissionRequestedEventArgs3, ICoreWebView2PermissionRequestedEventArgs2,        \
    "E61670BC-3DCE-4177-86D2-C629AE3CB6AC")                                                        \
  X(ICoreWebView2ScriptDialogOpeningEventArgs, IUnknown, "7390BB70-ABE0-4843-9529-F143B31B03D6")   \
  X(ICoreWebView2DownloadOperation, IUnknown, "3D6B6CF2-AFE1-44C7-A995-C65117714336")              \
  X(ICoreWebView2DownloadStartingEventArgs, IUnknown, "E99BBE21-43E9-4544-A732-282764EAFA60")      \
  X(ICoreWebView2BasicAuthenticationResponse, IUnknown, "07023F7D-2D77-4D67-9040-6E7D428C6A40")    \
  X(ICoreWebView2BasicAuthenticationRequestedEventArgs, IUnknown,                                  \
    "EF05516F-D897-4F9E-B672-D8E2307A3FB0")                                                        \
  X(ICoreWebView2Frame, IUnknown, "F1131A5E-9BA9-11EB-A8B3-0242AC130003")                          \
  X(ICoreWebView2Frame2, ICoreWebView2Frame, "7A6A5834-D185-4DBF-B63F-4A9BC43107D4")               \
  X(ICoreWebView2FrameCreatedEventArgs, IUnknown, "4D6E7B5E-9BAA-11EB-A8B3-0242AC130003")          \
  X(ICoreWebView2LaunchingExternalUriSchemeEventArgs, IUnknown,                                    \
    "07D1A6C3-7175-4BA1-9306-E593CA07E46C")                                                        \
  X(ICoreWebView2ContextMenuItem, IUnknown, "7AED49E3-A93F-497A-811C-749C6B6B6C65")                \
  X(ICoreWebView2ContextMenuItemCollection, IUnknown, "F562A2F5-C415-45CF-B909-D4B7C1E276D3")      \
  X(ICoreWebView2ContextMenuTarget, IUnknown, "B8611D99-EED6-4F3F-902C-A198502AD472")              \
  X(ICoreWebView2ContextMenuRequestedEventArgs, IUnknown, "A1D309EE-C03F-11EB-8529-0242AC130003")  \
  X(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, IUnknown,                          \
    "4E8A3389-C9D8-4BD2-B6B5-124FEE6CC14D")                                                        \
  X(ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, IUnknown,                           \
    "6C4819F3-C9B7-4260-8127-C9F5BDE7F68C")                                                        \
  X(ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, IUnknown,                    \
    "B99369F3-9B11-47B5-BC6F-8E7895FCEA17")                                                        \
  X(ICoreWebView2ExecuteScriptCompletedHandler, IUnknown, "49511172-CC67-4BCA-9923-137112F4C4CC")  \
  X(ICoreWebView2NavigationStartingEventHandler, IUnknown, "9ADBE429-F36D-432B-9DDC-F8881FBD76E3") \
  X(ICoreWebView2NavigationCompletedEventHandler, IUnknown,                                        \
    "D33A35BF-1C49-4F98-93AB-006E0533FE1C")                                                        \
  X(ICoreWebView2ContentLoadingEventHandler, IUnknown, "364471E7-F2BE-4910-BDBA-D72077D51C4B")     \
  X(ICoreWebView2SourceChangedEventHandler, IUnknown, "3C067F9F-5388-4772-8B48-79F7EF1AB37C")      \
  X(ICoreWebView2ContainsFullScreenElementChangedEventHandler, IUnknown,                           \
    "E45D98B1-AFEF-45BE-8BAF-6C7728867F73")                                                        \
  X(ICoreWebView2AcceleratorKeyPressedEventHandler, IUnknown,                                      \
    "B29C7E28-FA79-41A8-8E44-65811C76DCB2")                                                        \
  X(ICoreWebView2NewWindowRequestedEventHandler, IUnknown, "D4C185FE-C81C-4989-97AF-2D3FA7AB5651") \
  X(ICoreWebView2WebMessageReceivedEventHandler, IUnknown, "57213F19-00E6-49FA-8E07-898EA01ECBD2") \
  X(ICoreWebView2WebResourceRequestedEventHandler, IUnknown,                                       \
    "AB00B74C-15F1-4646-80E8-E76341D25D71")                                                        \
  X(ICoreWebView2ProcessFailedEventHandler, IUnknown, "79E0AEA4-990B-42D9-AA1D-0FCC2E5BC7F1")      \
  X(ICoreWebView2PermissionRequestedEventHandler, IUnknown,                                        \
    "15E1C6A3-C72A-4DF3-91D7-D097FBEC6BFD")                                                        \
  X(ICoreWebView2ScriptDialogOpeningEventHandler, IUnknown,                                        \
    "EF381BF9-AFA8-4E37-91C4-8AC48524BDFB")                                                        \
  X(ICoreWebView2DocumentTitleChangedEventHandler, IUnknown,                                       \
    "F5F2B923-953E-4042-9F95-F3A118E1AFD4")                                                        \
  X(ICoreWebView2WindowCloseRequestedEventHandler, IUnknown,                                       \
    "5C19E9E0-092F-486B-AFFA-CA8231913039")                                                        \
  X(ICoreWebView2MoveFocusRequestedEventHandler, IUnknown, "69035451-6DC7-4CB8-9BCE-B2BD70AD289F") \
  X(ICoreWebView2FocusChangedEventHandler, IUnknown, "05EA24BD-6452-4926-9014-4B82B498135D")       \
  X(ICoreWebView2ZoomFactorChangedEventHandler, IUnknown, "B52D71D6-C4DF-4543-A90C-64A3E60F38CB")  \
  X(ICoreWebView2DownloadStartingEventHandler, IUnknown, "EFEDC989-C396-41CA-83F7-07F845A55724")   \
  X(ICoreWebView2BasicAuthenticationRequestedEventHandler, IUnknown,                               \
    "58B4D6C2-18D4-497E-B39B-9A96533FA278")                                                        \
  X(ICoreWebView2FrameCreatedEventHandler, IUnknown, "38059770-9BAA-11EB-A8B3-0242AC130003")       \
  X(ICoreWebView2FrameDestroyedEventHandler, IUnknown, "59DD7B4C-9BAA-11EB-A8B3-0242AC130003")     \
  X(ICoreWebView2FrameNavigationStartingEventHandler, IUnknown,                                    \
    "E79908BF-2D5D-4968-83DB-263FEA2C1DA3")                                                        \
  X(ICoreWebView2FrameWebMessageReceivedEventHandler, IUnknown,                                    \
    "E371E005-6D1D-4517-934B-A8F1629C62A5")                                                        \
  X(ICoreWebView2LaunchingExternalUriSchemeEventHandler, IUnknown,                                 \
    "74F712E0-8165-43A9-A13F-0CCE597E75DF")                                                        \
  X(ICoreWebView2ContextMenuRequestedEventHandler, IUnknown,                                       \
    "04D3FE1D-AB87-42FB-A898-DA241D35B63C")                                                        \
  X(ICoreWebView2CustomItemSelectedEventHandler, IUnknown, "49E1D0BC-FE9E-4481-B7C2-32324AA21998")

// ---------------------------------------------------------------------------------------
// Environment.
#define VORNAK_WV2_ICoreWebView2Environment(M, P)                                              \
  M(CreateCoreWebView2Controller,                                                              \
    (HWND parent_window, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler * handler)) \
  M(CreateWebResourceResponse, (IStream * content, int status_code, LPCWSTR reason_phrase,     \
                                LPCWSTR headers, ICoreWebView2WebResourceResponse** response)) \
  M(get_BrowserVersionString, (LPWSTR * version))                                              \
  P(add_NewBrowserVersionAvailable)                                                            \
  P(remove_NewBrowserVersionAvailable)

// With IUnknown's three methods in slots 0 to 2 and the base environment table in 3 to 7, this
// placeholder is slot 8. The count runs on through the numbered environment interfaces below,
// because each derives from the one before it. A line added, dropped or moved here would shift
// every later slot, and calls through those interfaces would land in the wrong function.
#define VORNAK_WV2_ICoreWebView2Environment2(M, P) P(CreateWebResourceRequest)
// Slots 9 and 10. A placeholder is declared without parameters, so it must not be called as it
// stands: the runtime's function at that slot expects arguments. To start using one, replace its P
// with an M that carries the full signature, in the same position, so that nothing after it moves.
#define VORNAK_WV2_ICoreWebView2Environment3(M, P) \
  P(CreateCoreWebView2CompositionController)       \
  P(CreateCoreWebView2PointerInfo)
// Slot 11. The line has to stay although nothing calls it, since without it the two placeholders
// of the next interface would move to 11 and 12, and so on down the chain.
#define VORNAK_WV2_ICoreWebView2Environment4(M, P) P(GetAutomationProviderForWindow)
// Slots 12 and 13. An event takes two slots, one to add a handler and one to remove it, so a
// placeholder for an event needs both lines.
#define VORNAK_WV2_ICoreWebView2Environment5(M, P) \
  P(add_BrowserProcessExited)                      \
  P(remove_BrowserProcessExited)
#define VORNAK_WV2_ICoreWebView2Environment6(M, P) P(CreatePrintSettings)
// The base table ends at slot 7 and the five interfaces in between add 1 + 2 + 1 + 2 + 1 = 7
// placeholders, which puts this method at slot 15. It is the first one in the numbered environment
// interfaces with a real signature, and its call is right only while those seven placeholders are
// in place. The returned string belongs to the caller.
#define VORNAK_WV2_ICoreWebView2Environment7(M, P) M(get_UserDataFolder, (LPWSTR * value))
// Slots 16 to 18, held so that the context menu method of the next interface keeps slot 19.
#define VORNAK_WV2_ICoreWebView2Environment8(M, P) \
  P(add_ProcessInfosChanged)                       \
  P(remove_ProcessInfosChanged)                    \
  P(GetProcessInfos)
// Slot 19. An item made here is what a menu collection's InsertValueAtIndex takes, and its kind is
// fixed at creation, as the item interface has get_Kind but no setter. The new item comes back
// with a reference that the caller must release. An environment that does not know this interface
// answers QueryInterface with a failure, so custom menu items depend on that result.
#define VORNAK_WV2_ICoreWebView2Environment9(M, P)                                   \
  M(CreateContextMenuItem,                                                           \
    (LPCWSTR label, IStream * icon_stream, COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND kind, \
     ICoreWebView2ContextMenuItem * *item))

// Implemented by the caller and handed to environment creation; the runtime reads it.
#define VORNAK_WV2_ICoreWebView2EnvironmentOptions(M, P)        \
  M(get_AdditionalBrowserArguments, (LPWSTR * value))           \
  M(put_AdditionalBrowserArguments, (LPCWSTR value))            \
  M(get_Language, (LPWSTR * value))                             \
  M(put_Language, (LPCWSTR value))                              \
  M(get_TargetCompatibleBrowserVersion, (LPWSTR * value))       \
  M(put_TargetCompatibleBrowserVersion, (LPCWSTR value))        \
  M(get_AllowSingleSignOnUsingOSPrimaryAccount, (BOOL * allow)) \
  M(put_AllowSingleSignOnUsingOSPrimaryAccount, (BOOL allow))

// Derives from IUnknown, not from the options above: the runtime asks the options object
// for it with QueryInterface.
#define VORNAK_WV2_ICoreWebView2EnvironmentOptions4(M, P)                      \
  M(GetCustomSchemeRegistrations,                                              \
    (UINT32 * count, ICoreWebView2CustomSchemeRegistration * **registrations)) \
  M(SetCustomSchemeRegistrations,                                              \
    (UINT32 count, ICoreWebView2CustomSchemeRegistration * *registrations))

// The scheme name has a getter only, so an object that implements this interface must be given the
// name in some other way, for example when it is constructed. GetAllowedOrigins hands over an
// array of strings: the array and each string in it are separate CoTaskMemAlloc blocks that the
// receiver frees, so an implementation must return fresh copies and not pointers to its own
// storage. SetAllowedOrigins takes borrowed strings, which have to be copied if they are kept.
#define VORNAK_WV2_ICoreWebView2CustomSchemeRegistration(M, P)                      \
  M(get_SchemeName, (LPWSTR * scheme_name))                                         \
  M(get_TreatAsSecure, (BOOL * treat_as_secure))                                    \
  M(put_TreatAsSecure, (BOOL value))                                                \
  M(GetAllowedOrigins, (UINT32 * allowed_origins_count, LPWSTR * *allowed_origins)) \
  M(SetAllowedOrigins, (UINT32 allowed_origins_count, LPCWSTR * allowed_origins))   \
  M(get_HasAuthorityComponent, (BOOL * has_authority_component))                    \
  M(put_HasAuthorityComponent, (BOOL has_authority_component))

// ---------------------------------------------------------------------------------------
// Controller: the web view's place in a parent window.
#define VORNAK_WV2_ICoreWebView2Controller(M, P)                                                \
  M(get_IsVisible, (BOOL * is_visible))                                                         \
  M(put_IsVisible, (BOOL is_visible))                                                           \
  M(get_Bounds, (RECT * bounds))                                                                \
  M(put_Bounds, (RECT bounds))                                                                  \
  M(get_ZoomFactor, (double* zoom_factor))                                                      \
  M(put_ZoomFactor, (double zoom_factor))                                                       \
  M(add_ZoomFactorChanged,                                                                      \
    (ICoreWebView2ZoomFactorChangedEventHandler * handler, EventRegistrationToken * token))     \
  M(remove_ZoomFactorChanged, (EventRegistrationToken token))                                   \
  M(SetBoundsAndZoomFactor, (RECT bounds, double zoom_factor))                                  \
  M(MoveFocus, (COREWEBVIEW2_MOVE_FOCUS_REASON reason))                                         \
  M(add_MoveFocusRequested,                                                                     \
    (ICoreWebView2MoveFocusRequestedEventHandler * handler, EventRegistrationToken * token))    \
  M(remove_MoveFocusRequested, (EventRegistrationToken token))                                  \
  M(add_GotFocus,                                                                               \
    (ICoreWebView2FocusChangedEventHandler * handler, EventRegistrationToken * token))          \
  M(remove_GotFocus, (EventRegistrationToken token))                                            \
  M(add_LostFocus,                                                                              \
    (ICoreWebView2FocusChangedEventHandler * handler, EventRegistrationToken * token))          \
  M(remove_LostFocus, (EventRegistrationToken token))                                           \
  M(add_AcceleratorKeyPressed,                                                                  \
    (ICoreWebView2AcceleratorKeyPressedEventHandler * handler, EventRegistrationToken * token)) \
  M(remove_AcceleratorKeyPressed, (EventRegistrationToken token))                               \
  M(get_ParentWindow, (HWND * parent_window))                                                   \
  M(put_ParentWindow, (HWND parent_window))                                                     \
  M(NotifyParentWindowPositionChanged, ())                                                      \
  M(Close, ())                                                                                  \
  M(get_CoreWebView2, (ICoreWebView2 * *core_web_view))

// The base controller's 23 methods fill slots 3 to 25, so these two hold 26 and 27. Their real
// signatures use a colour structure that is not declared here; it would have to be added, with the
// runtime's exact layout, before either could become an M.
#define VORNAK_WV2_ICoreWebView2Controller2(M, P) \
  P(get_DefaultBackgroundColor)                   \
  P(put_DefaultBackgroundColor)
// Starts at slot 28. The bounds mode decides what put_Bounds on the base interface means: with
// USE_RASTERIZATION_SCALE, bounds of 800 by 600 at a scale of 1.5 cover 1200 by 900 physical
// pixels, while with USE_RAW_PIXELS they cover 800 by 600. While monitor scale detection is on,
// the runtime changes the scale by itself, so a caller that sets the scale by hand should turn
// detection off first.
#define VORNAK_WV2_ICoreWebView2Controller3(M, P)             \
  M(get_RasterizationScale, (double* scale))                  \
  M(put_RasterizationScale, (double scale))                   \
  M(get_ShouldDetectMonitorScaleChanges, (BOOL * value))      \
  M(put_ShouldDetectMonitorScaleChanges, (BOOL value))        \
  P(add_RasterizationScaleChanged)                            \
  P(remove_RasterizationScaleChanged)                         \
  M(get_BoundsMode, (COREWEBVIEW2_BOUNDS_MODE * bounds_mode)) \
  M(put_BoundsMode, (COREWEBVIEW2_BOUNDS_MODE bounds_mode))

// ---------------------------------------------------------------------------------------
// The web view.
#define VORNAK_WV2_ICoreWebView2(M, P)                                                          \
  M(get_Settings, (ICoreWebView2Settings * *settings))                                          \
  M(get_Source, (LPWSTR * uri))                                                                 \
  M(Navigate, (LPCWSTR uri))                                                                    \
  M(NavigateToString, (LPCWSTR html_content))                                                   \
  M(add_NavigationStarting,                                                                     \
    (ICoreWebView2NavigationStartingEventHandler * handler, EventRegistrationToken * token))    \
  M(remove_NavigationStarting, (EventRegistrationToken token))                                  \
  M(add_ContentLoading,                                                                         \
    (ICoreWebView2ContentLoadingEventHandler * handler, EventRegistrationToken * token))        \
  M(remove_ContentLoading, (EventRegistrationToken token))                                      \
  M(add_SourceChanged,                                                                          \
    (ICoreWebView2SourceChangedEventHandler * handler, EventRegistrationToken * token))         \
  M(remove_SourceChanged, (EventRegistrationToken token))                                       \
  P(add_HistoryChanged)                                                                         \
  P(remove_HistoryChanged)                                                                      \
  M(add_NavigationCompleted,                                                                    \
    (ICoreWebView2NavigationCompletedEventHandler * handler, EventRegistrationToken * token))   \
  M(remove_NavigationCompleted, (EventRegistrationToken token))                                 \
  M(add_FrameNavigationStarting,                                                                \
    (ICoreWebView2NavigationStartingEventHandler * handler, EventRegistrationToken * token))    \
  M(remove_FrameNavigationStarting, (EventRegistrationToken token))                             \
  M(add_FrameNavigationCompleted,                                                               \
    (ICoreWebView2NavigationCompletedEventHandler * handler, EventRegistrationToken * token))   \
  M(remove_FrameNavigationCompleted, (EventRegistrationToken token))                            \
  M(add_ScriptDialogOpening,                                                                    \
    (ICoreWebView2ScriptDialogOpeningEventHandler * handler, EventRegistrationToken * token))   \
  M(remove_ScriptDialogOpening, (EventRegistrationToken token))                                 \
  M(add_PermissionRequested,                                                                    \
    (ICoreWebView2PermissionRequestedEventHandler * handler, EventRegistrationToken * token))   \
  M(remove_PermissionRequested, (EventRegistrationToken token))                                 \
  M(add_ProcessFailed,                                                                          \
    (ICoreWebView2ProcessFailedEventHandler * handler, EventRegistrationToken * token))         \
  M(remove_ProcessFailed, (EventRegistrationToken token))                                       \
  M(AddScriptToExecuteOnDocumentCreated,                                                        \
    (LPCWSTR java_script,                                                                       \
     ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler * handler))               \
  M(RemoveScriptToExecuteOnDocumentCreated, (LPCWSTR id))                                       \
  M(ExecuteScript, (LPCWSTR java_script, ICoreWebView2ExecuteScriptCompletedHandler * handler)) \
  P(CapturePreview)                                                                             \
  M(Reload, ())                                                                                 \
  M(PostWebMessageAsJson, (LPCWSTR web_message_as_json))                                        \
  M(PostWebMessageAsString, (LPCWSTR web_message_as_string))                                    \
  M(add_WebMessageReceived,                                                                     \
    (ICoreWebView2WebMessageReceivedEventHandler * handler, EventRegistrationToken * token))    \
  M(remove_WebMessageReceived, (EventRegistrationToken token))                                  \
  P(CallDevToolsProtocolMethod)                                                                 \
  M(get_BrowserProcessId, (UINT32 * value))                                                     \
  M(get_CanGoBack, (BOOL * can_go_back))                                                        \
  M(get_CanGoForward, (BOOL * can_go_forward))                                                  \
  M(GoBack, ())                                                                                 \
  M(GoForward, ())                                                                              \
  P(GetDevToolsProtocolEventReceiver)                                                           \
  M(Stop, ())                                                                                   \
  M(add_NewWindowRequested,                                                                     \
    (ICoreWebView2NewWindowRequestedEventHandler * handler, EventRegistrationToken * token))    \
  M(remove_NewWindowRequested, (EventRegistrationToken token))                                  \
  M(add_DocumentTitleChanged,                                                                   \
    (ICoreWebView2DocumentTitleChangedEventHandler * handler, EventRegistrationToken * token))  \
  M(remove_DocumentTitleChanged, (EventRegistrationToken token))                                \
  M(get_DocumentTitle, (LPWSTR * title))                                                        \
  P(AddHostObjectToScript)                                                                      \
  P(RemoveHostObjectFromScript)                                                                 \
  M(OpenDevToolsWindow, ())                                                                     \
  M(add_ContainsFullScreenElementChanged,                                                       \
    (ICoreWebView2ContainsFullScreenElementChangedEventHandler * handler,                       \
     EventRegistrationToken * token))                                                           \
  M(remove_ContainsFullScreenElementChanged, (EventRegistrationToken token))                    \
  M(get_ContainsFullScreenElement, (BOOL * contains_full_screen_element))                       \
  M(add_WebResourceRequested,                                                                   \
    (ICoreWebView2WebResourceRequestedEventHandler * handler, EventRegistrationToken * token))  \
  M(remove_WebResourceRequested, (EventRegistrationToken token))                                \
  M(AddWebResourceRequestedFilter,                                                              \
    (LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT resource_context))                          \
  M(RemoveWebResourceRequestedFilter,                                                           \
    (LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT resource_context))                          \
  M(add_WindowCloseRequested,                                                                   \
    (ICoreWebView2WindowCloseRequestedEventHandler * handler, EventRegistrationToken * token))  \
  M(remove_WindowCloseRequested, (EventRegistrationToken token))

// The base web view table has 58 methods, in slots 3 to 60, so this one starts at 61 and its six
// placeholders bring get_Environment to 67. That method returns the base environment interface
// with a reference to release; the later environment interfaces are reached from it with
// QueryInterface.
#define VORNAK_WV2_ICoreWebView2_2(M, P) \
  P(add_WebResourceResponseReceived)     \
  P(remove_WebResourceResponseReceived)  \
  P(NavigateWithWebResourceRequest)      \
  P(add_DOMContentLoaded)                \
  P(remove_DOMContentLoaded)             \
  P(get_CookieManager)                   \
  M(get_Environment, (ICoreWebView2Environment * *environment))
// Slots 68 to 72. The host mapping needs an access kind at the time it is made, and
// ClearVirtualHostNameToFolderMapping undoes it by host name alone, so the same name must be given
// to both. Suspending and resuming are placeholders here, and only the state can be read.
#define VORNAK_WV2_ICoreWebView2_3(M, P)                                                          \
  P(TrySuspend)                                                                                   \
  P(Resume)                                                                                       \
  M(get_IsSuspended, (BOOL * is_suspended))                                                       \
  M(SetVirtualHostNameToFolderMapping,                                                            \
    (LPCWSTR host_name, LPCWSTR folder_path, COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND access_kind)) \
  M(ClearVirtualHostNameToFolderMapping, (LPCWSTR host_name))
// Slots 73 to 76. The frame event is the way to reach child documents: its arguments hand over the
// frame object on which the frame's own handlers are registered. The token that an add method
// fills is needed by the matching remove method, so the caller has to keep it as long as the
// handler may need removing.
#define VORNAK_WV2_ICoreWebView2_4(M, P)                                                   \
  M(add_FrameCreated,                                                                      \
    (ICoreWebView2FrameCreatedEventHandler * handler, EventRegistrationToken * token))     \
  M(remove_FrameCreated, (EventRegistrationToken token))                                   \
  M(add_DownloadStarting,                                                                  \
    (ICoreWebView2DownloadStartingEventHandler * handler, EventRegistrationToken * token)) \
  M(remove_DownloadStarting, (EventRegistrationToken token))
// Slots 77 and 78, held between the download events and the interfaces that follow.
#define VORNAK_WV2_ICoreWebView2_5(M, P) \
  P(add_ClientCertificateRequested)      \
  P(remove_ClientCertificateRequested)
// Slot 79. Interfaces that consist of a single placeholder still need their entry in the interface
// list, because the next interface names them as its base.
#define VORNAK_WV2_ICoreWebView2_6(M, P) P(OpenTaskManagerWindow)
// Slot 80. The real method takes a settings object and a completion handler, neither of which is
// declared here.
#define VORNAK_WV2_ICoreWebView2_7(M, P) P(PrintToPdf)
// Seven placeholders, slots 81 to 87. Getters and setters count separately, so a property that can
// be written takes two slots and a read-only one takes one.
#define VORNAK_WV2_ICoreWebView2_8(M, P)  \
  P(add_IsMutedChanged)                   \
  P(remove_IsMutedChanged)                \
  P(get_IsMuted)                          \
  P(put_IsMuted)                          \
  P(add_IsDocumentPlayingAudioChanged)    \
  P(remove_IsDocumentPlayingAudioChanged) \
  P(get_IsDocumentPlayingAudio)
// Nine placeholders, slots 88 to 96. This is the longest run of unused slots in the web view
// chain, and a miscount here would first show in the basic authentication event of the next
// interface.
#define VORNAK_WV2_ICoreWebView2_9(M, P)       \
  P(add_IsDefaultDownloadDialogOpenChanged)    \
  P(remove_IsDefaultDownloadDialogOpenChanged) \
  P(get_IsDefaultDownloadDialogOpen)           \
  P(OpenDefaultDownloadDialog)                 \
  P(CloseDefaultDownloadDialog)                \
  P(get_DefaultDownloadDialogCornerAlignment)  \
  P(put_DefaultDownloadDialogCornerAlignment)  \
  P(get_DefaultDownloadDialogMargin)           \
  P(put_DefaultDownloadDialogMargin)
// Slots 97 and 98: 60 from the base table plus 7, 5, 4, 2, 1, 1, 7 and 9 from the interfaces in
// between gives 96 as the last slot before this one. The handler answers through the response
// object in the event's arguments and not through a return value.
#define VORNAK_WV2_ICoreWebView2_10(M, P)                             \
  M(add_BasicAuthenticationRequested,                                 \
    (ICoreWebView2BasicAuthenticationRequestedEventHandler * handler, \
     EventRegistrationToken * token))                                 \
  M(remove_BasicAuthenticationRequested, (EventRegistrationToken token))
// The session placeholder comes first and takes slot 99, so the context menu event sits at 100 and
// 101. Without the placeholder, adding a menu handler would call the DevTools method with a
// handler pointer as its first argument.
#define VORNAK_WV2_ICoreWebView2_11(M, P)                                                      \
  P(CallDevToolsProtocolMethodForSession)                                                      \
  M(add_ContextMenuRequested,                                                                  \
    (ICoreWebView2ContextMenuRequestedEventHandler * handler, EventRegistrationToken * token)) \
  M(remove_ContextMenuRequested, (EventRegistrationToken token))
// Slots 102 to 104. The interfaces from here to ICoreWebView2_17 hold placeholders only; they
// exist so that the external scheme event in ICoreWebView2_18 has the right base and the right
// slot.
#define VORNAK_WV2_ICoreWebView2_12(M, P) \
  P(add_StatusBarTextChanged)             \
  P(remove_StatusBarTextChanged)          \
  P(get_StatusBarText)
// Slot 105. The profile object that the real method returns has no interface in the tables.
#define VORNAK_WV2_ICoreWebView2_13(M, P) P(get_Profile)
// Slots 106 to 108: an event pair and the method that clears the decisions taken through that
// event.
#define VORNAK_WV2_ICoreWebView2_14(M, P)  \
  P(add_ServerCertificateErrorDetected)    \
  P(remove_ServerCertificateErrorDetected) \
  P(ClearServerCertificateErrorActions)
// Slots 109 to 112. With no favicon interface or handler declared, using any of these would need
// new entries in the interface list as well as signatures here.
#define VORNAK_WV2_ICoreWebView2_15(M, P) \
  P(add_FaviconChanged)                   \
  P(remove_FaviconChanged)                \
  P(get_FaviconUri)                       \
  P(GetFavicon)
// Slots 113 to 115, in the runtime's order. The order in which the names are written is what
// counts, so a sorted or regrouped table would be wrong even with all the same names in it.
#define VORNAK_WV2_ICoreWebView2_16(M, P) \
  P(Print)                                \
  P(ShowPrintUI)                          \
  P(PrintToPdfStream)
// Slot 116, the last one before the external scheme event.
#define VORNAK_WV2_ICoreWebView2_17(M, P) P(PostSharedBufferToScript)
// Slots 117 and 118. The fifteen interfaces from ICoreWebView2_3 to ICoreWebView2_17 all have to
// be right for this pair to be reached. A runtime too old to know this interface fails the
// QueryInterface for it, and the host then gets no event for external schemes, so the query's
// result has to be checked before the handler is added.
#define VORNAK_WV2_ICoreWebView2_18(M, P)                           \
  M(add_LaunchingExternalUriScheme,                                 \
    (ICoreWebView2LaunchingExternalUriSchemeEventHandler * handler, \
     EventRegistrationToken * token))                               \
  M(remove_LaunchingExternalUriScheme, (EventRegistrationToken token))
// Slots 119 and 120. The level's enum is not in the enum table, so real signatures here would need
// it declared first.
#define VORNAK_WV2_ICoreWebView2_19(M, P) \
  P(get_MemoryUsageTargetLevel)           \
  P(put_MemoryUsageTargetLevel)
// Slot 121. A placeholder's name has no effect on the binary layout, but the test described at the
// top compares names too, so it should match the runtime's.
#define VORNAK_WV2_ICoreWebView2_20(M, P) P(get_FrameId)
// Slot 122, directly before the filter methods that the backend declares in full.
#define VORNAK_WV2_ICoreWebView2_21(M, P) P(ExecuteScriptWithResult)
// Slots 123 and 124, the end of the chain. Unlike the filter methods of the base web view, these
// also take the kinds of requester, as a bit mask, so that requests from workers can be matched. A
// filter is removed by the same values it was added with, so the caller has to remember the URI,
// the context and the mask together. Where QueryInterface does not give this interface, the base
// methods at slots 57 and 58 remain.
#define VORNAK_WV2_ICoreWebView2_22(M, P)                                  \
  M(AddWebResourceRequestedFilterWithRequestSourceKinds,                   \
    (LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT resource_context,      \
     COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS request_source_kinds)) \
  M(RemoveWebResourceRequestedFilterWithRequestSourceKinds,                \
    (LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT resource_context,      \
     COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS request_source_kinds))

// ---------------------------------------------------------------------------------------
// Settings.
#define VORNAK_WV2_ICoreWebView2Settings(M, P)            \
  M(get_IsScriptEnabled, (BOOL * enabled))                \
  M(put_IsScriptEnabled, (BOOL enabled))                  \
  M(get_IsWebMessageEnabled, (BOOL * enabled))            \
  M(put_IsWebMessageEnabled, (BOOL enabled))              \
  M(get_AreDefaultScriptDialogsEnabled, (BOOL * enabled)) \
  M(put_AreDefaultScriptDialogsEnabled, (BOOL enabled))   \
  M(get_IsStatusBarEnabled, (BOOL * enabled))             \
  M(put_IsStatusBarEnabled, (BOOL enabled))               \
  M(get_AreDevToolsEnabled, (BOOL * enabled))             \
  M(put_AreDevToolsEnabled, (BOOL enabled))               \
  M(get_AreDefaultContextMenusEnabled, (BOOL * enabled))  \
  M(put_AreDefaultContextMenusEnabled, (BOOL enabled))    \
  M(get_AreHostObjectsAllowed, (BOOL * allowed))          \
  M(put_AreHostObjectsAllowed, (BOOL allowed))            \
  M(get_IsZoomControlEnabled, (BOOL * enabled))           \
  M(put_IsZoomControlEnabled, (BOOL enabled))             \
  M(get_IsBuiltInErrorPageEnabled, (BOOL * enabled))      \
  M(put_IsBuiltInErrorPageEnabled, (BOOL enabled))
// The base settings table has nine properties with two methods each, slots 3 to 20, so this pair
// takes 21 and 22. The getter allocates the string it returns, while the setter takes a string
// that stays the caller's, which is why one uses LPWSTR and the other LPCWSTR.
#define VORNAK_WV2_ICoreWebView2Settings2(M, P) \
  M(get_UserAgent, (LPWSTR * value))            \
  M(put_UserAgent, (LPCWSTR value))
// Slots 23 and 24. These keys are the browser's own shortcuts; the host sees keys through the
// controller's AcceleratorKeyPressed event, which is a separate mechanism.
#define VORNAK_WV2_ICoreWebView2Settings3(M, P)           \
  M(get_AreBrowserAcceleratorKeysEnabled, (BOOL * value)) \
  M(put_AreBrowserAcceleratorKeysEnabled, (BOOL value))
// Two properties, slots 25 to 28. BOOL is a 32-bit integer and not C++ bool, so a getter needs a
// real BOOL variable to write to; the address of a bool would let it write past the end.
#define VORNAK_WV2_ICoreWebView2Settings4(M, P)    \
  M(get_IsPasswordAutosaveEnabled, (BOOL * value)) \
  M(put_IsPasswordAutosaveEnabled, (BOOL value))   \
  M(get_IsGeneralAutofillEnabled, (BOOL * value))  \
  M(put_IsGeneralAutofillEnabled, (BOOL value))
// Slots 29 and 30. Pinch zoom is separate from the zoom control switch in the base settings, so
// turning off one does not stand for turning off the other.
#define VORNAK_WV2_ICoreWebView2Settings5(M, P) \
  M(get_IsPinchZoomEnabled, (BOOL * value))     \
  M(put_IsPinchZoomEnabled, (BOOL value))
// Slots 31 and 32, the end of the settings chain. Each settings interface is asked for by itself,
// so a runtime that lacks this one can still offer the earlier ones, and one failed query is no
// reason to give up the rest.
#define VORNAK_WV2_ICoreWebView2Settings6(M, P)   \
  M(get_IsSwipeNavigationEnabled, (BOOL * value)) \
  M(put_IsSwipeNavigationEnabled, (BOOL value))

// ---------------------------------------------------------------------------------------
// Event arguments and the objects they carry.
#define VORNAK_WV2_ICoreWebView2Deferral(M, P) M(Complete, ())

// A walk over the headers tests get_HasCurrentHeader, reads with GetCurrentHeader, then calls
// MoveNext, which reports whether another header follows. Testing first covers the empty
// collection, where there is no current header to read. Each read gives two strings, and the
// receiver has to free both the name and the value.
#define VORNAK_WV2_ICoreWebView2HttpHeadersCollectionIterator(M, P) \
  M(GetCurrentHeader, (LPWSTR * name, LPWSTR * value))              \
  M(get_HasCurrentHeader, (BOOL * has_current))                     \
  M(MoveNext, (BOOL * has_next))

// The order here differs from the response headers below: GetHeader is slot 3 in this table and
// slot 5 in the other, and Contains is 5 here and 4 there. The two interfaces are unrelated apart
// from IUnknown, so a pointer to one must never be cast to the other, even to call a method both
// have.
#define VORNAK_WV2_ICoreWebView2HttpRequestHeaders(M, P)                                \
  M(GetHeader, (LPCWSTR name, LPWSTR * value))                                          \
  M(GetHeaders, (LPCWSTR name, ICoreWebView2HttpHeadersCollectionIterator * *iterator)) \
  M(Contains, (LPCWSTR name, BOOL * contains))                                          \
  M(SetHeader, (LPCWSTR name, LPCWSTR value))                                           \
  M(RemoveHeader, (LPCWSTR name))                                                       \
  M(GetIterator, (ICoreWebView2HttpHeadersCollectionIterator * *iterator))

// Response headers can be appended but not replaced or removed through this interface: there is no
// SetHeader or RemoveHeader. Appending a name that is already present therefore adds a second
// header, which GetHeaders can list, so a caller that wants a single value should test with
// Contains first.
#define VORNAK_WV2_ICoreWebView2HttpResponseHeaders(M, P)                               \
  M(AppendHeader, (LPCWSTR name, LPCWSTR value))                                        \
  M(Contains, (LPCWSTR name, BOOL * contains))                                          \
  M(GetHeader, (LPCWSTR name, LPWSTR * value))                                          \
  M(GetHeaders, (LPCWSTR name, ICoreWebView2HttpHeadersCollectionIterator * *iterator)) \
  M(GetIterator, (ICoreWebView2HttpHeadersCollectionIterator * *iterator))

// The same argument type serves top-level navigations, the web view's frame event and the events
// of a frame object. Cancelling works only while the event is being handled, as this interface has
// no deferral: the decision must be made before the handler returns. The id is the link to the
// content loading and completed events, whose arguments carry the same 64-bit value, so
// overlapping navigations can be told apart.
#define VORNAK_WV2_ICoreWebView2NavigationStartingEventArgs(M, P)             \
  M(get_Uri, (LPWSTR * uri))                                                  \
  M(get_IsUserInitiated, (BOOL * is_user_initiated))                          \
  M(get_IsRedirected, (BOOL * is_redirected))                                 \
  M(get_RequestHeaders, (ICoreWebView2HttpRequestHeaders * *request_headers)) \
  M(get_Cancel, (BOOL * cancel))                                              \
  M(put_Cancel, (BOOL cancel))                                                \
  M(get_NavigationId, (UINT64 * navigation_id))

// The error status matters only when get_IsSuccess gives FALSE. A navigation that the host
// cancelled in its starting event also ends here, with OPERATION_CANCELED (14), so code that shows
// an error page has to treat that value apart from real network failures.
#define VORNAK_WV2_ICoreWebView2NavigationCompletedEventArgs(M, P)          \
  M(get_IsSuccess, (BOOL * is_success))                                     \
  M(get_WebErrorStatus, (COREWEBVIEW2_WEB_ERROR_STATUS * web_error_status)) \
  M(get_NavigationId, (UINT64 * navigation_id))

// Raised between the start and the completion of a navigation. The error page flag shows that the
// content is the engine's own page for a failed load and not the document that was asked for,
// although the navigation id is the same.
#define VORNAK_WV2_ICoreWebView2ContentLoadingEventArgs(M, P) \
  M(get_IsErrorPage, (BOOL * value))                          \
  M(get_NavigationId, (UINT64 * value))

// FALSE means that the address changed inside the same document, for example to another fragment,
// so state tied to the loaded document should be dropped only on TRUE.
#define VORNAK_WV2_ICoreWebView2SourceChangedEventArgs(M, P) M(get_IsNewDocument, (BOOL * value))

// get_PhysicalKeyStatus fills a COREWEBVIEW2_PHYSICAL_KEY_STATUS, which the backend never reads.
#define VORNAK_WV2_ICoreWebView2AcceleratorKeyPressedEventArgs(M, P)  \
  M(get_KeyEventKind, (COREWEBVIEW2_KEY_EVENT_KIND * key_event_kind)) \
  M(get_VirtualKey, (UINT * virtual_key))                             \
  M(get_KeyEventLParam, (INT * l_param))                              \
  P(get_PhysicalKeyStatus)                                            \
  M(get_Handled, (BOOL * handled))                                    \
  M(put_Handled, (BOOL handled))

// Both setters stand before their getters, against the habit of most other tables: put_NewWindow
// is slot 4 and get_NewWindow 5, put_Handled is 6 and get_Handled 7. Swapping them to look regular
// would turn reads into writes. A host that supplies its own view through put_NewWindow and needs
// time to create it takes a deferral first, since the runtime otherwise goes on as soon as the
// handler returns.
#define VORNAK_WV2_ICoreWebView2NewWindowRequestedEventArgs(M, P) \
  M(get_Uri, (LPWSTR * uri))                                      \
  M(put_NewWindow, (ICoreWebView2 * new_window))                  \
  M(get_NewWindow, (ICoreWebView2 * *new_window))                 \
  M(put_Handled, (BOOL handled))                                  \
  M(get_Handled, (BOOL * handled))                                \
  M(get_IsUserInitiated, (BOOL * is_user_initiated))              \
  M(GetDeferral, (ICoreWebView2Deferral * *deferral))             \
  P(get_WindowFeatures)

// The JSON form exists for every message, while TryGetWebMessageAsString succeeds only if the page
// posted a string. A posted string abc comes as five characters with its quotes from the JSON
// method and as three from the other. A failure of the string method is thus a normal outcome that
// tells the kind of message, and it leaves no string to free. get_Source names the document that
// sent the message.
#define VORNAK_WV2_ICoreWebView2WebMessageReceivedEventArgs(M, P) \
  M(get_Source, (LPWSTR * value))                                 \
  M(get_WebMessageAsJson, (LPWSTR * value))                       \
  M(TryGetWebMessageAsString, (LPWSTR * value))

// The content is a COM stream, so get_Content gives a counted reference that the receiver
// releases. A stream has one read position, and reading it to the end leaves it there for the next
// reader unless it is moved back.
#define VORNAK_WV2_ICoreWebView2WebResourceRequest(M, P) \
  M(get_Uri, (LPWSTR * uri))                             \
  M(put_Uri, (LPCWSTR uri))                              \
  M(get_Method, (LPWSTR * method))                       \
  M(put_Method, (LPCWSTR method))                        \
  M(get_Content, (IStream * *content))                   \
  M(put_Content, (IStream * content))                    \
  M(get_Headers, (ICoreWebView2HttpRequestHeaders * *headers))

// Objects of this type come from the environment's CreateWebResourceResponse, which takes the
// stream, status, reason and headers in one call; the setters can change the first three later.
// The stream passed as content is read after that call, so it must be able to stand on its own
// through its reference count and not depend on a buffer that the caller frees.
#define VORNAK_WV2_ICoreWebView2WebResourceResponse(M, P)       \
  M(get_Content, (IStream * *content))                          \
  M(put_Content, (IStream * content))                           \
  M(get_Headers, (ICoreWebView2HttpResponseHeaders * *headers)) \
  M(get_StatusCode, (int* status_code))                         \
  M(put_StatusCode, (int status_code))                          \
  M(get_ReasonPhrase, (LPWSTR * reason_phrase))                 \
  M(put_ReasonPhrase, (LPCWSTR reason_phrase))

// The event comes only for requests that match a filter added to the web view, so a handler
// without a filter sees nothing. If put_Response is not called, the request goes on to the network
// as usual. An answer that is not ready when the handler returns needs GetDeferral first, then
// put_Response, then Complete on the deferral; after Complete the response can no longer be set.
#define VORNAK_WV2_ICoreWebView2WebResourceRequestedEventArgs(M, P) \
  M(get_Request, (ICoreWebView2WebResourceRequest * *request))      \
  M(get_Response, (ICoreWebView2WebResourceResponse * *response))   \
  M(put_Response, (ICoreWebView2WebResourceResponse * response))    \
  M(GetDeferral, (ICoreWebView2Deferral * *deferral))               \
  M(get_ResourceContext, (COREWEBVIEW2_WEB_RESOURCE_CONTEXT * context))

// The initiating origin is the origin that asked for the launch, while get_Uri is the external
// address itself, so a rule about who may launch what needs both. The launch is stopped with
// put_Cancel, and a deferral lets that decision wait for an answer from the user.
#define VORNAK_WV2_ICoreWebView2LaunchingExternalUriSchemeEventArgs(M, P) \
  M(get_Uri, (LPWSTR * value))                                            \
  M(get_InitiatingOrigin, (LPWSTR * value))                               \
  M(get_IsUserInitiated, (BOOL * value))                                  \
  M(get_Cancel, (BOOL * value))                                           \
  M(put_Cancel, (BOOL value))                                             \
  M(GetDeferral, (ICoreWebView2Deferral * *value))

// Slot 3 is the one method. The kind decides the recovery: after BROWSER_PROCESS_EXITED the
// controller and its view are gone and have to be created again, while after RENDER_PROCESS_EXITED
// the view still exists and can be reloaded.
#define VORNAK_WV2_ICoreWebView2ProcessFailedEventArgs(M, P) \
  M(get_ProcessFailedKind, (COREWEBVIEW2_PROCESS_FAILED_KIND * kind))

// The state starts as DEFAULT, which leaves the question to the runtime's own prompt; a host that
// decides itself sets ALLOW or DENY before the handler returns, or before it completes a deferral.
// The permission is asked for by the origin in get_Uri, which can be a frame's and not the page's.
#define VORNAK_WV2_ICoreWebView2PermissionRequestedEventArgs(M, P) \
  M(get_Uri, (LPWSTR * uri))                                       \
  M(get_PermissionKind, (COREWEBVIEW2_PERMISSION_KIND * kind))     \
  M(get_IsUserInitiated, (BOOL * is_user_initiated))               \
  M(get_State, (COREWEBVIEW2_PERMISSION_STATE * state))            \
  M(put_State, (COREWEBVIEW2_PERMISSION_STATE state))              \
  M(GetDeferral, (ICoreWebView2Deferral * *deferral))
// Slots 9 and 10, after the six methods of the base arguments in 3 to 8. Handlers receive the base
// type, so this one has to be asked for with QueryInterface, and a failure only means that the
// runtime has no such property.
#define VORNAK_WV2_ICoreWebView2PermissionRequestedEventArgs2(M, P) \
  M(get_Handled, (BOOL * handled))                                  \
  M(put_Handled, (BOOL handled))
// Slots 11 and 12. Saving in the profile makes a decision last for later requests, so a host that
// wants to be asked each time turns it off on every event, and not once at start.
#define VORNAK_WV2_ICoreWebView2PermissionRequestedEventArgs3(M, P) \
  M(get_SavesInProfile, (BOOL * saves))                             \
  M(put_SavesInProfile, (BOOL saves))

// These events arrive only while the default script dialogs are turned off in the settings. Not
// calling Accept counts as the user's refusal: a CONFIRM then gives false to the script and a
// PROMPT gives null. For a PROMPT the text has to be stored with put_ResultText before Accept. The
// script is blocked until the handler returns or its deferral is completed, so a deferral that is
// never completed leaves the page stuck.
#define VORNAK_WV2_ICoreWebView2ScriptDialogOpeningEventArgs(M, P) \
  M(get_Uri, (LPWSTR * uri))                                       \
  M(get_Kind, (COREWEBVIEW2_SCRIPT_DIALOG_KIND * kind))            \
  M(get_Message, (LPWSTR * message))                               \
  M(Accept, ())                                                    \
  M(get_DefaultText, (LPWSTR * default_text))                      \
  M(get_ResultText, (LPWSTR * result_text))                        \
  M(put_ResultText, (LPCWSTR result_text))                         \
  M(GetDeferral, (ICoreWebView2Deferral * *deferral))

// Six event placeholders fill slots 3 to 8, so get_Uri is slot 9 and get_State 16. As the change
// events have no signatures, progress is available here by reading the byte count and state again,
// not by being told. The sizes are signed 64-bit values, and an unknown total is given as -1, so a
// percentage must not be computed before the total is known to be above zero.
#define VORNAK_WV2_ICoreWebView2DownloadOperation(M, P)     \
  P(add_BytesReceivedChanged)                               \
  P(remove_BytesReceivedChanged)                            \
  P(add_EstimatedEndTimeChanged)                            \
  P(remove_EstimatedEndTimeChanged)                         \
  P(add_StateChanged)                                       \
  P(remove_StateChanged)                                    \
  M(get_Uri, (LPWSTR * uri))                                \
  M(get_ContentDisposition, (LPWSTR * content_disposition)) \
  M(get_MimeType, (LPWSTR * mime_type))                     \
  M(get_TotalBytesToReceive, (INT64 * total_bytes))         \
  M(get_BytesReceived, (INT64 * bytes_received))            \
  M(get_EstimatedEndTime, (LPWSTR * estimated_end_time))    \
  M(get_ResultFilePath, (LPWSTR * result_file_path))        \
  M(get_State, (COREWEBVIEW2_DOWNLOAD_STATE * state))       \
  P(get_InterruptReason)                                    \
  M(Cancel, ())                                             \
  M(Pause, ())                                              \
  M(Resume, ())                                             \
  M(get_CanResume, (BOOL * can_resume))

// The path can be changed only through these arguments, since the operation object has a getter
// for it and no setter. The operation is worth keeping, with its own reference, when the download
// is to be paused, resumed or cancelled after this event; put_Cancel here stops it before it
// begins. put_Handled hides the engine's own download display and does not stop the download.
#define VORNAK_WV2_ICoreWebView2DownloadStartingEventArgs(M, P)           \
  M(get_DownloadOperation, (ICoreWebView2DownloadOperation * *operation)) \
  M(get_Cancel, (BOOL * cancel))                                          \
  M(put_Cancel, (BOOL cancel))                                            \
  M(get_ResultFilePath, (LPWSTR * result_file_path))                      \
  M(put_ResultFilePath, (LPCWSTR result_file_path))                       \
  M(get_Handled, (BOOL * handled))                                        \
  M(put_Handled, (BOOL handled))                                          \
  M(GetDeferral, (ICoreWebView2Deferral * *deferral))

// The object is filled by the host with the two setters. The getters return copies allocated for
// the caller, so a password read back has to be freed like any other string, and it stays in that
// memory until it is overwritten.
#define VORNAK_WV2_ICoreWebView2BasicAuthenticationResponse(M, P) \
  M(get_UserName, (LPWSTR * user_name))                           \
  M(put_UserName, (LPCWSTR user_name))                            \
  M(get_Password, (LPWSTR * password))                            \
  M(put_Password, (LPCWSTR password))

// The credentials go into the object that get_Response returns, and releasing that object
// afterwards does not undo them. Asking the user takes longer than the handler may, so a deferral
// is taken first, then the name and password are set or put_Cancel is called, and then the
// deferral is completed.
#define VORNAK_WV2_ICoreWebView2BasicAuthenticationRequestedEventArgs(M, P) \
  M(get_Uri, (LPWSTR * value))                                              \
  M(get_Challenge, (LPWSTR * challenge))                                    \
  M(get_Response, (ICoreWebView2BasicAuthenticationResponse * *response))   \
  M(get_Cancel, (BOOL * cancel))                                            \
  M(put_Cancel, (BOOL cancel))                                              \
  M(GetDeferral, (ICoreWebView2Deferral * *deferral))

// The page's context menu, as the engine is about to show it.
#define VORNAK_WV2_ICoreWebView2ContextMenuItem(M, P)                                        \
  M(get_Name, (LPWSTR * value))                                                              \
  M(get_Label, (LPWSTR * value))                                                             \
  M(get_CommandId, (INT32 * value))                                                          \
  M(get_ShortcutKeyDescription, (LPWSTR * value))                                            \
  P(get_Icon)                                                                                \
  M(get_Kind, (COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND * value))                                 \
  M(put_IsEnabled, (BOOL value))                                                             \
  M(get_IsEnabled, (BOOL * value))                                                           \
  M(put_IsChecked, (BOOL value))                                                             \
  M(get_IsChecked, (BOOL * value))                                                           \
  M(get_Children, (ICoreWebView2ContextMenuItemCollection * *value))                         \
  M(add_CustomItemSelected,                                                                  \
    (ICoreWebView2CustomItemSelectedEventHandler * handler, EventRegistrationToken * token)) \
  M(remove_CustomItemSelected, (EventRegistrationToken token))

// Valid indexes for reading and removing run from 0 to count - 1, while an insertion also accepts
// the count itself, which appends. Removing moves the later items down: with 5 items, removing
// index 1 puts the old item 2 at index 1. A loop that filters the menu should therefore run from
// the last index to 0, or not advance after a removal. The same interface serves the top level and
// the children of a submenu.
#define VORNAK_WV2_ICoreWebView2ContextMenuItemCollection(M, P)             \
  M(get_Count, (UINT32 * value))                                            \
  M(GetValueAtIndex, (UINT32 index, ICoreWebView2ContextMenuItem * *value)) \
  M(RemoveValueAtIndex, (UINT32 index))                                     \
  M(InsertValueAtIndex, (UINT32 index, ICoreWebView2ContextMenuItem * value))

// The link address, link text, source address and selection each have a Has method directly before
// the string's getter. Asking it first tells a missing value from an empty one. The flags are
// independent: a click on an image inside a link has both a source and a link, so the kind alone
// does not say which strings are present.
#define VORNAK_WV2_ICoreWebView2ContextMenuTarget(M, P)        \
  M(get_Kind, (COREWEBVIEW2_CONTEXT_MENU_TARGET_KIND * value)) \
  M(get_IsEditable, (BOOL * value))                            \
  M(get_IsRequestedForMainFrame, (BOOL * value))               \
  M(get_PageUri, (LPWSTR * value))                             \
  M(get_FrameUri, (LPWSTR * value))                            \
  M(get_HasLinkUri, (BOOL * value))                            \
  M(get_LinkUri, (LPWSTR * value))                             \
  M(get_HasLinkText, (BOOL * value))                           \
  M(get_LinkText, (LPWSTR * value))                            \
  M(get_HasSourceUri, (BOOL * value))                          \
  M(get_SourceUri, (LPWSTR * value))                           \
  M(get_HasSelection, (BOOL * value))                          \
  M(get_SelectionText, (LPWSTR * value))

// There are two ways to use this event: change the item collection and let the engine show its
// menu, or set put_Handled and show one of the host's own. In the second case the chosen item's
// command id goes into put_SelectedCommandId, so that the engine runs it, and a deferral holds the
// event open while the menu is on screen. Both setters come before their getters in the slot
// order, 6 before 7 and 8 before 9.
#define VORNAK_WV2_ICoreWebView2ContextMenuRequestedEventArgs(M, P)   \
  M(get_MenuItems, (ICoreWebView2ContextMenuItemCollection * *value)) \
  M(get_ContextMenuTarget, (ICoreWebView2ContextMenuTarget * *value)) \
  M(get_Location, (POINT * value))                                    \
  M(put_SelectedCommandId, (INT32 value))                             \
  M(get_SelectedCommandId, (INT32 * value))                           \
  M(put_Handled, (BOOL value))                                        \
  M(get_Handled, (BOOL * value))                                      \
  M(GetDeferral, (ICoreWebView2Deferral * *deferral))

// Frames: a child document's own events, reached through FrameCreated.
#define VORNAK_WV2_ICoreWebView2Frame(M, P)                                              \
  M(get_Name, (LPWSTR * name))                                                           \
  P(add_NameChanged)                                                                     \
  P(remove_NameChanged)                                                                  \
  P(AddHostObjectToScriptWithOrigins)                                                    \
  P(RemoveHostObjectFromScript)                                                          \
  M(add_Destroyed,                                                                       \
    (ICoreWebView2FrameDestroyedEventHandler * handler, EventRegistrationToken * token)) \
  M(remove_Destroyed, (EventRegistrationToken token))                                    \
  M(IsDestroyed, (BOOL * destroyed))
// The base frame fills slots 3 to 10, so this one starts at 11. Names shared with the web view sit
// at other slots: ExecuteScript is 19 here and 29 there. The two events have handler types of
// their own because their sender is a frame, so a web view handler cannot be registered here
// although the arguments are the same. A frame can vanish at any time with its page, which its
// Destroyed event and IsDestroyed report.
#define VORNAK_WV2_ICoreWebView2Frame2(M, P)                                                      \
  M(add_NavigationStarting,                                                                       \
    (ICoreWebView2FrameNavigationStartingEventHandler * handler, EventRegistrationToken * token)) \
  M(remove_NavigationStarting, (EventRegistrationToken token))                                    \
  P(add_ContentLoading)                                                                           \
  P(remove_ContentLoading)                                                                        \
  P(add_NavigationCompleted)                                                                      \
  P(remove_NavigationCompleted)                                                                   \
  P(add_DOMContentLoaded)                                                                         \
  P(remove_DOMContentLoaded)                                                                      \
  M(ExecuteScript, (LPCWSTR java_script, ICoreWebView2ExecuteScriptCompletedHandler * handler))   \
  M(PostWebMessageAsJson, (LPCWSTR web_message_as_json))                                          \
  M(PostWebMessageAsString, (LPCWSTR web_message_as_string))                                      \
  M(add_WebMessageReceived,                                                                       \
    (ICoreWebView2FrameWebMessageReceivedEventHandler * handler, EventRegistrationToken * token)) \
  M(remove_WebMessageReceived, (EventRegistrationToken token))

// The frame comes as the base interface, without navigation or messages; those need a
// QueryInterface for ICoreWebView2Frame2. Handlers on the frame should be added inside this event,
// as anything the frame does before they are added is missed.
#define VORNAK_WV2_ICoreWebView2FrameCreatedEventArgs(M, P) \
  M(get_Frame, (ICoreWebView2Frame * *frame))

// ---------------------------------------------------------------------------------------
// Handlers, implemented by the caller: one method each.
#define VORNAK_WV2_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler(M, P) \
  M(Invoke, (HRESULT error_code, ICoreWebView2Environment * result))
// The error code has to be tested first, and the controller used only on success. Like every
// interface pointer passed to Invoke, it is borrowed for the length of the call, so the receiver
// must take its own reference to keep it; without that, the controller could be destroyed when the
// handler returns.
#define VORNAK_WV2_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler(M, P) \
  M(Invoke, (HRESULT error_code, ICoreWebView2Controller * result))
// The id is what RemoveScriptToExecuteOnDocumentCreated needs to take the script out again. It is
// a borrowed string: copy it if the script may be removed later, and do not free it, unlike the
// strings that getters return.
#define VORNAK_WV2_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler(M, P) \
  M(Invoke, (HRESULT error_code, LPCWSTR id))
// The result is JSON text: a script that gives the number 5 yields 5, a string comes with quotes
// and escapes, and a script without a value yields null as a word and not as a null pointer. The
// text is borrowed and valid only during the call.
#define VORNAK_WV2_ICoreWebView2ExecuteScriptCompletedHandler(M, P) \
  M(Invoke, (HRESULT error_code, LPCWSTR result_object_as_json))
// Serves both add_NavigationStarting and add_FrameNavigationStarting of the web view. The sender
// is the web view in both cases, so nothing in the call shows whether a frame or the page is
// navigating; an object registered for both needs its own way to tell, such as one instance for
// each event.
#define VORNAK_WV2_ICoreWebView2NavigationStartingEventHandler(M, P) \
  M(Invoke, (ICoreWebView2 * sender, ICoreWebView2NavigationStartingEventArgs * args))
// Also used for two events, the page's and its frames', with the same sender type. A load that
// finishes in a frame must not be taken for the end of the page's load.
#define VORNAK_WV2_ICoreWebView2NavigationCompletedEventHandler(M, P) \
  M(Invoke, (ICoreWebView2 * sender, ICoreWebView2NavigationCompletedEventArgs * args))
#define VORNAK_WV2_ICoreWebView2ContentLoadingEventHandler(M, P) \
  M(Invoke, (ICoreWebView2 * sender, ICoreWebView2ContentLoadingEventArgs * args))
// The arguments do not hold the new address; the handler reads it from the sender with get_Source.
#define VORNAK_WV2_ICoreWebView2SourceChangedEventHandler(M, P) \
  M(Invoke, (ICoreWebView2 * sender, ICoreWebView2SourceChangedEventArgs * args))
// The arguments are a plain IUnknown with nothing to read. The new state comes from
// get_ContainsFullScreenElement on the sender, and asking there also gives the right answer if the
// state changed again in the meantime.
#define VORNAK_WV2_ICoreWebView2ContainsFullScreenElementChangedEventHandler(M, P) \
  M(Invoke, (ICoreWebView2 * sender, IUnknown * args))
// The sender is the controller and not the web view, since keys belong to the window side. The
// engine waits for the handler's answer about the key, so long work, or anything that runs a
// message loop, should be put off until after Invoke has returned.
#define VORNAK_WV2_ICoreWebView2AcceleratorKeyPressedEventHandler(M, P) \
  M(Invoke, (ICoreWebView2Controller * sender, ICoreWebView2AcceleratorKeyPressedEventArgs * args))
#define VORNAK_WV2_ICoreWebView2NewWindowRequestedEventHandler(M, P) \
  M(Invoke, (ICoreWebView2 * sender, ICoreWebView2NewWindowRequestedEventArgs * args))
#define VORNAK_WV2_ICoreWebView2WebMessageReceivedEventHandler(M, P) \
  M(Invoke, (ICoreWebView2 * sender, ICoreWebView2WebMessageReceivedEventArgs * args))
// Runs for each matching request, so one page can call it many times, and several deferred
// requests can be open at once. State for an answer in progress belongs with its own arguments and
// deferral, not in a single field of the handler.
#define VORNAK_WV2_ICoreWebView2WebResourceRequestedEventHandler(M, P) \
  M(Invoke, (ICoreWebView2 * sender, ICoreWebView2WebResourceRequestedEventArgs * args))
// The sender may be of little use after some failures: if the browser process has exited, calls on
// it fail, so cleanup should not rely on their success.
#define VORNAK_WV2_ICoreWebView2ProcessFailedEventHandler(M, P) \
  M(Invoke, (ICoreWebView2 * sender, ICoreWebView2ProcessFailedEventArgs * args))
// Receives the base arguments; the handled and profile switches are on the two derived interfaces,
// which the handler queries for when it needs them.
#define VORNAK_WV2_ICoreWebView2PermissionRequestedEventHandler(M, P) \
  M(Invoke, (ICoreWebView2 * sender, ICoreWebView2PermissionRequestedEventArgs * args))
#define VORNAK_WV2_ICoreWebView2ScriptDialogOpeningEventHandler(M, P) \
  M(Invoke, (ICoreWebView2 * sender, ICoreWebView2ScriptDialogOpeningEventArgs * args))
// Only signals the change. The title is read with get_DocumentTitle on the sender, which allocates
// a string for the handler to free.
#define VORNAK_WV2_ICoreWebView2DocumentTitleChangedEventHandler(M, P) \
  M(Invoke, (ICoreWebView2 * sender, IUnknown * args))
// The page has asked for its window to be closed, but the runtime does not close the host's
// window: the handler has to do it, or leave it open.
#define VORNAK_WV2_ICoreWebView2WindowCloseRequestedEventHandler(M, P) \
  M(Invoke, (ICoreWebView2 * sender, IUnknown * args))
// The arguments are typed as IUnknown here. All interface pointers are passed alike, so the method
// keeps its binary signature, but nothing beyond IUnknown's own methods can be called on them
// through this declaration.
#define VORNAK_WV2_ICoreWebView2MoveFocusRequestedEventHandler(M, P) \
  M(Invoke, (ICoreWebView2Controller * sender, IUnknown * args))
// One type for two events, GotFocus and LostFocus, with the same sender and no data in the
// arguments. A single object registered for both could not tell them apart, so each registration
// needs its own instance or a stored flag.
#define VORNAK_WV2_ICoreWebView2FocusChangedEventHandler(M, P) \
  M(Invoke, (ICoreWebView2Controller * sender, IUnknown * args))
// The new factor is read from the sender with get_ZoomFactor. A handler that sets the factor
// itself should compare first, or its own change can bring it back here.
#define VORNAK_WV2_ICoreWebView2ZoomFactorChangedEventHandler(M, P) \
  M(Invoke, (ICoreWebView2Controller * sender, IUnknown * args))
#define VORNAK_WV2_ICoreWebView2DownloadStartingEventHandler(M, P) \
  M(Invoke, (ICoreWebView2 * sender, ICoreWebView2DownloadStartingEventArgs * args))
#define VORNAK_WV2_ICoreWebView2BasicAuthenticationRequestedEventHandler(M, P) \
  M(Invoke, (ICoreWebView2 * sender, ICoreWebView2BasicAuthenticationRequestedEventArgs * args))
// The place to catch a frame from its beginning: the handler takes the frame from the arguments,
// keeps a reference and registers the frame's own handlers before it returns.
#define VORNAK_WV2_ICoreWebView2FrameCreatedEventHandler(M, P) \
  M(Invoke, (ICoreWebView2 * sender, ICoreWebView2FrameCreatedEventArgs * args))
// The last event of a frame. It is the moment to drop the reference and the handlers kept for it,
// since most calls on a destroyed frame fail.
#define VORNAK_WV2_ICoreWebView2FrameDestroyedEventHandler(M, P) \
  M(Invoke, (ICoreWebView2Frame * sender, IUnknown * args))
// Differs from the web view's navigation handler in the sender alone: here the frame that
// navigates is known, while the web view's frame event names only the view.
#define VORNAK_WV2_ICoreWebView2FrameNavigationStartingEventHandler(M, P) \
  M(Invoke, (ICoreWebView2Frame * sender, ICoreWebView2NavigationStartingEventArgs * args))
// The sender is the frame that posted the message, so a reply can go straight back through its
// PostWebMessageAsJson or PostWebMessageAsString and reaches that frame and not the page around
// it.
#define VORNAK_WV2_ICoreWebView2FrameWebMessageReceivedEventHandler(M, P) \
  M(Invoke, (ICoreWebView2Frame * sender, ICoreWebView2WebMessageReceivedEventArgs * args))
#define VORNAK_WV2_ICoreWebView2LaunchingExternalUriSchemeEventHandler(M, P) \
  M(Invoke, (ICoreWebView2 * sender, ICoreWebView2LaunchingExternalUriSchemeEventArgs * args))
#define VORNAK_WV2_ICoreWebView2ContextMenuRequestedEventHandler(M, P) \
  M(Invoke, (ICoreWebView2 * sender, ICoreWebView2ContextMenuRequestedEventArgs * args))
// The sender is the item that was chosen, so one handler object can serve several custom items and
// tell them apart by get_CommandId. The registration is made on the item and not on the menu.
#define VORNAK_WV2_ICoreWebView2CustomItemSelectedEventHandler(M, P) \
  M(Invoke, (ICoreWebView2ContextMenuItem * sender, IUnknown * args))

// ---------------------------------------------------------------------------------------
// Enums: 32 bits each.
#define VORNAK_WV2_ENUMS(E)                               \
  E(COREWEBVIEW2_BOUNDS_MODE, std::int32_t)               \
  E(COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND, std::int32_t)    \
  E(COREWEBVIEW2_CONTEXT_MENU_TARGET_KIND, std::int32_t)  \
  E(COREWEBVIEW2_DOWNLOAD_STATE, std::int32_t)            \
  E(COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND, std::int32_t) \
  E(COREWEBVIEW2_KEY_EVENT_KIND, std::int32_t)            \
  E(COREWEBVIEW2_MOVE_FOCUS_REASON, std::int32_t)         \
  E(COREWEBVIEW2_PERMISSION_KIND, std::int32_t)           \
  E(COREWEBVIEW2_PERMISSION_STATE, std::int32_t)          \
  E(COREWEBVIEW2_PROCESS_FAILED_KIND, std::int32_t)       \
  E(COREWEBVIEW2_SCRIPT_DIALOG_KIND, std::int32_t)        \
  E(COREWEBVIEW2_WEB_ERROR_STATUS, std::int32_t)          \
  E(COREWEBVIEW2_WEB_RESOURCE_CONTEXT, std::int32_t)      \
  E(COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS, std::uint32_t)

// Tells how the controller reads bounds, as pixels or as units multiplied by the rasterization
// scale. The first argument e of each V is the enum's name, passed along so that the macro that
// receives the row can build the member's full name.
#define VORNAK_WV2_COREWEBVIEW2_BOUNDS_MODE(V, e) \
  V(e, USE_RAW_PIXELS, 0)                         \
  V(e, USE_RASTERIZATION_SCALE, 1)
// Passed to CreateContextMenuItem and returned by an item's get_Kind. Only a SUBMENU has children,
// and get_IsChecked has a meaning for CHECK_BOX and RADIO alone.
#define VORNAK_WV2_COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND(V, e) \
  V(e, COMMAND, 0)                                           \
  V(e, CHECK_BOX, 1)                                         \
  V(e, RADIO, 2)                                             \
  V(e, SEPARATOR, 3)                                         \
  V(e, SUBMENU, 4)
// Names the main thing under the pointer. SELECTED_TEXT and IMAGE do not exclude a link at the
// same place, which the target's Has methods report.
#define VORNAK_WV2_COREWEBVIEW2_CONTEXT_MENU_TARGET_KIND(V, e) \
  V(e, PAGE, 0)                                                \
  V(e, IMAGE, 1)                                               \
  V(e, SELECTED_TEXT, 2)                                       \
  V(e, AUDIO, 3)                                               \
  V(e, VIDEO, 4)
// INTERRUPTED covers a pause and a cancellation as well as a failure, so it does not mean by
// itself that the download is lost; get_CanResume tells whether it can go on.
#define VORNAK_WV2_COREWEBVIEW2_DOWNLOAD_STATE(V, e) \
  V(e, IN_PROGRESS, 0)                               \
  V(e, INTERRUPTED, 1)                               \
  V(e, COMPLETED, 2)
// Governs which other sites may use files from a mapped folder. DENY_CORS is the middle setting:
// it refuses cross-origin requests that need CORS, while simpler uses, such as an image element,
// still work.
#define VORNAK_WV2_COREWEBVIEW2_HOST_RESOURCE_ACCESS_KIND(V, e) \
  V(e, DENY, 0)                                                 \
  V(e, ALLOW, 1)                                                \
  V(e, DENY_CORS, 2)
// The system kinds stand for keys pressed with Alt, and F10, which Windows reports by separate
// messages. A shortcut handler that looks only for KEY_DOWN therefore misses Alt combinations, and
// one that ignores the kind acts twice, on the press and on the release.
#define VORNAK_WV2_COREWEBVIEW2_KEY_EVENT_KIND(V, e) \
  V(e, KEY_DOWN, 0)                                  \
  V(e, KEY_UP, 1)                                    \
  V(e, SYSTEM_KEY_DOWN, 2)                           \
  V(e, SYSTEM_KEY_UP, 3)
// NEXT and PREVIOUS carry the direction of Tab and Shift+Tab: they put the focus on the page's
// first or last element, so that keyboard movement runs on smoothly from the host's controls.
// PROGRAMMATIC has no direction.
#define VORNAK_WV2_COREWEBVIEW2_MOVE_FOCUS_REASON(V, e) \
  V(e, PROGRAMMATIC, 0)                                 \
  V(e, NEXT, 1)                                         \
  V(e, PREVIOUS, 2)
// The underlying type is fixed, so a variable can hold a number that has no member here, for
// example 13 from a runtime that knows more permissions. A switch over the kind needs a default
// branch that gives a sensible answer to such values.
#define VORNAK_WV2_COREWEBVIEW2_PERMISSION_KIND(V, e) \
  V(e, UNKNOWN_PERMISSION, 0)                         \
  V(e, MICROPHONE, 1)                                 \
  V(e, CAMERA, 2)                                     \
  V(e, GEOLOCATION, 3)                                \
  V(e, NOTIFICATIONS, 4)                              \
  V(e, OTHER_SENSORS, 5)                              \
  V(e, CLIPBOARD_READ, 6)                             \
  V(e, MULTIPLE_AUTOMATIC_DOWNLOADS, 7)               \
  V(e, FILE_READ_WRITE, 8)                            \
  V(e, AUTOPLAY, 9)                                   \
  V(e, LOCAL_FONTS, 10)                               \
  V(e, MIDI_SYSTEM_EXCLUSIVE_MESSAGES, 11)            \
  V(e, WINDOW_MANAGEMENT, 12)
// DEFAULT is 0 and is no decision: a host that means to refuse has to set DENY (2), because
// leaving the state alone lets the runtime ask the user.
#define VORNAK_WV2_COREWEBVIEW2_PERMISSION_STATE(V, e) \
  V(e, DEFAULT, 0)                                     \
  V(e, ALLOW, 1)                                       \
  V(e, DENY, 2)
// The kinds differ in what survives. Exits of the GPU or utility process are normally made good by
// the engine itself, an unresponsive renderer may recover, and a browser process exit ends the
// view. One reaction to all of them would either reload too often or leave a dead view in place.
#define VORNAK_WV2_COREWEBVIEW2_PROCESS_FAILED_KIND(V, e) \
  V(e, BROWSER_PROCESS_EXITED, 0)                         \
  V(e, RENDER_PROCESS_EXITED, 1)                          \
  V(e, RENDER_PROCESS_UNRESPONSIVE, 2)                    \
  V(e, FRAME_RENDER_PROCESS_EXITED, 3)                    \
  V(e, UTILITY_PROCESS_EXITED, 4)                         \
  V(e, SANDBOX_HELPER_PROCESS_EXITED, 5)                  \
  V(e, GPU_PROCESS_EXITED, 6)                             \
  V(e, PPAPI_PLUGIN_PROCESS_EXITED, 7)                    \
  V(e, PPAPI_BROKER_PROCESS_EXITED, 8)                    \
  V(e, UNKNOWN_PROCESS_EXITED, 9)
// The kind decides which answers make sense: an ALERT has just one outcome, CONFIRM and
// BEFOREUNLOAD have accept or refuse, and only a PROMPT uses the default and result texts.
#define VORNAK_WV2_COREWEBVIEW2_SCRIPT_DIALOG_KIND(V, e) \
  V(e, ALERT, 0)                                         \
  V(e, CONFIRM, 1)                                       \
  V(e, PROMPT, 2)                                        \
  V(e, BEFOREUNLOAD, 3)
// UNKNOWN is 0, so zero is not success here; success is reported by get_IsSuccess. Member names
// reach the declaration only through token pasting, and the preprocessor does not expand an
// argument next to ##. That matters for ERROR_HTTP_INVALID_SERVER_RESPONSE, which WinINet's header
// defines as a macro of its own.
#define VORNAK_WV2_COREWEBVIEW2_WEB_ERROR_STATUS(V, e) \
  V(e, UNKNOWN, 0)                                     \
  V(e, CERTIFICATE_COMMON_NAME_IS_INCORRECT, 1)        \
  V(e, CERTIFICATE_EXPIRED, 2)                         \
  V(e, CLIENT_CERTIFICATE_CONTAINS_ERRORS, 3)          \
  V(e, CERTIFICATE_REVOKED, 4)                         \
  V(e, CERTIFICATE_IS_INVALID, 5)                      \
  V(e, SERVER_UNREACHABLE, 6)                          \
  V(e, TIMEOUT, 7)                                     \
  V(e, ERROR_HTTP_INVALID_SERVER_RESPONSE, 8)          \
  V(e, CONNECTION_ABORTED, 9)                          \
  V(e, CONNECTION_RESET, 10)                           \
  V(e, DISCONNECTED, 11)                               \
  V(e, CANNOT_CONNECT, 12)                             \
  V(e, HOST_NAME_NOT_RESOLVED, 13)                     \
  V(e, OPERATION_CANCELED, 14)                         \
  V(e, REDIRECT_FAILED, 15)                            \
  V(e, UNEXPECTED_ERROR, 16)                           \
  V(e, VALID_AUTHENTICATION_CREDENTIALS_REQUIRED, 17)  \
  V(e, VALID_PROXY_AUTHENTICATION_REQUIRED, 18)
// These are consecutive numbers and not bits. Combining DOCUMENT (1) and STYLESHEET (2) with a
// bitwise or gives 3, which is IMAGE. A host that wants two contexts adds two filters, or uses
// ALL, which is 0 and so cannot be found with a mask test either.
#define VORNAK_WV2_COREWEBVIEW2_WEB_RESOURCE_CONTEXT(V, e) \
  V(e, ALL, 0)                                             \
  V(e, DOCUMENT, 1)                                        \
  V(e, STYLESHEET, 2)                                      \
  V(e, IMAGE, 3)                                           \
  V(e, MEDIA, 4)                                           \
  V(e, FONT, 5)                                            \
  V(e, SCRIPT, 6)                                          \
  V(e, XML_HTTP_REQUEST, 7)                                \
  V(e, FETCH, 8)                                           \
  V(e, TEXT_TRACK, 9)                                      \
  V(e, EVENT_SOURCE, 10)                                   \
  V(e, WEBSOCKET, 11)                                      \
  V(e, MANIFEST, 12)                                       \
  V(e, SIGNED_EXCHANGE, 13)                                \
  V(e, PING, 14)                                           \
  V(e, CSP_VIOLATION_REPORT, 15)                           \
  V(e, OTHER, 16)
// These are bits, so kinds can be combined: DOCUMENT with SERVICE_WORKER is 1 + 4 = 5. The
// combination is a plain unsigned integer in C++ and has to be cast back to the enum, as no
// operator is declared here for it. ALL sets all 32 bits, a value that does not fit a signed
// 32-bit type; this is why the enum is the one in the list with an unsigned underlying type.
#define VORNAK_WV2_COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS(V, e) \
  V(e, NONE, 0)                                                         \
  V(e, DOCUMENT, 1)                                                     \
  V(e, SHARED_WORKER, 2)                                                \
  V(e, SERVICE_WORKER, 4)                                               \
  V(e, ALL, 0xFFFFFFFF)

// ---------------------------------------------------------------------------------------
// The declarations the tables give.

namespace shell::platform::win32::wv2 {

// Gives the value of one hexadecimal digit: C is 'C' - 'A' + 10 = 12. The three ranges rely on the
// letters being consecutive in the character set, as they are in ASCII. Any other character, a
// misplaced dash included, reaches the throw, which cannot be evaluated in a constant expression
// and so stops the build instead of producing a wrong IID.
constexpr unsigned hex_digit(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  throw "an IID holds hexadecimal digits only";  // a compile-time error in a constant
}

// Reads the given count of digits, most significant first. The caller must keep from + digits
// within the text, because no length is checked here. Up to 16 digits fit the 64-bit result; the
// calls below ask for 8, 4 or 2. A count of 0 would give 0.
constexpr unsigned long long hex_field(const char* text, int from, int digits) {
  unsigned long long value = 0;
  // Each step moves the earlier digits up by one place: for 1A the value goes from 0 to 1, then to
  // 1 * 16 + 10 = 26.
  for (int i = 0; i < digits; ++i) value = value * 16 + hex_digit(text[from + i]);
  return value;
}

// "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" as the GUID it spells.
constexpr GUID parse_iid(const char (&text)[37]) {
  // The array bound of 37 already fixes the length at compile time: 8 + 4 + 4 + 4 + 12 = 32
  // digits, 4 dashes and the terminating zero. What is left to check is that the dashes stand
  // after digits 8, 12, 16 and 20, which are indexes 8, 13, 18 and 23. Other wrong characters are
  // found by hex_digit.
  if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') {
    throw "an IID is written 8-4-4-4-12";
  }
  // Initialised at once, because a constexpr function may not leave a variable uninitialised in
  // the older language standards, and the loop below assigns the last eight bytes one at a time.
  GUID iid{};
  // The first three groups are numbers, while the last two are single bytes in the order written.
  // For 4D00C0D1-9434-4EB6-8078-8697A560334F, Data1 is 0x4D00C0D1, Data2 is 0x9434 and Data3 is
  // 0x4EB6. The casts lose nothing: 8 digits are exactly the 32 bits of a Windows unsigned long,
  // and 4 digits are 16 bits.
  iid.Data1 = static_cast<unsigned long>(hex_field(text, 0, 8));
  iid.Data2 = static_cast<unsigned short>(hex_field(text, 9, 4));
  iid.Data3 = static_cast<unsigned short>(hex_field(text, 14, 4));
  // Where the two digits of each Data4 byte begin. The step from 21 to 24 skips the dash at index
  // 23, which is why a table is used and not 19 + 2 * i: that would give 23 for the third byte.
  // The last pair, 34 and 35, ends the text.
  constexpr int kByteAt[8] = {19, 21, 24, 26, 28, 30, 32, 34};
  for (int i = 0; i < 8; ++i) {
    // In the example above the pairs at 19 and 21 give 0x80 and 0x78, and the one at 24 gives
    // 0x86. Two digits are at most 0xFF, so the cast to a byte is exact.
    iid.Data4[i] = static_cast<unsigned char>(hex_field(text, kByteAt[i], 2));
  }
  return iid;
}

// Each member is named after its enum: COREWEBVIEW2_PERMISSION_KIND_CAMERA.
#define VORNAK_WV2_DECLARE_ENUM_MEMBER(enum_name, member, value) enum_name##_##member = value,
// Pastes the enum's name to find its member table and passes the name on as e. For
// COREWEBVIEW2_BOUNDS_MODE the result is an enum on std::int32_t with
// COREWEBVIEW2_BOUNDS_MODE_USE_RAW_PIXELS = 0 and COREWEBVIEW2_BOUNDS_MODE_USE_RASTERIZATION_SCALE
// = 1. An enum that is listed without a member table does not compile.
#define VORNAK_WV2_DECLARE_ENUM(name, type) \
  enum name : type { VORNAK_WV2_##name(VORNAK_WV2_DECLARE_ENUM_MEMBER, name) };
// Expanded before the interfaces, whose method signatures name these types. The enums are
// unscoped, so their members land directly in the namespace; the enum's name in front keeps equal
// members apart, such as the ALLOW of the permission state and the ALLOW of the host access kind.
VORNAK_WV2_ENUMS(VORNAK_WV2_DECLARE_ENUM)

#define VORNAK_WV2_FORWARD(name, base, iid) struct name;
VORNAK_WV2_INTERFACES(VORNAK_WV2_FORWARD)

#define VORNAK_WV2_DECLARE_METHOD(name, parameters) \
  virtual HRESULT STDMETHODCALLTYPE name parameters = 0;
#define VORNAK_WV2_DECLARE_PLACEHOLDER(name) virtual HRESULT STDMETHODCALLTYPE name() = 0;
#define VORNAK_WV2_DECLARE_INTERFACE(name, base, iid)                            \
  struct name : base {                                                           \
    VORNAK_WV2_##name(VORNAK_WV2_DECLARE_METHOD, VORNAK_WV2_DECLARE_PLACEHOLDER) \
  };
VORNAK_WV2_INTERFACES(VORNAK_WV2_DECLARE_INTERFACE)

// IID_ICoreWebView2 and so on.
#define VORNAK_WV2_DECLARE_IID(name, base, iid) inline constexpr GUID IID_##name = parse_iid(iid);
VORNAK_WV2_INTERFACES(VORNAK_WV2_DECLARE_IID)

}  // namespace shell::platform::win32::wv2

// __uuidof(interface) and IID_PPV_ARGS work as well.
#define VORNAK_WV2_DECLARE_UUIDOF(name, base, iid)                  \
  __CRT_UUID_DECL(shell::platform::win32::wv2::name,                \
                  shell::platform::win32::wv2::IID_##name.Data1,    \
                  shell::platform::win32::wv2::IID_##name.Data2,    \
                  shell::platform::win32::wv2::IID_##name.Data3,    \
                  shell::platform::win32::wv2::IID_##name.Data4[0], \
                  shell::platform::win32::wv2::IID_##name.Data4[1], \
                  shell::platform::win32::wv2::IID_##name.Data4[2], \
                  shell::platform::win32::wv2::IID_##name.Data4[3], \
                  shell::platform::win32::wv2::IID_##name.Data4[4], \
                  shell::platform::win32::wv2::IID_##name.Data4[5], \
                  shell::platform::win32::wv2::IID_##name.Data4[6], \
                  shell::platform::win32::wv2::IID_##name.Data4[7])
// Has to stand outside the namespace, because __CRT_UUID_DECL of the MinGW-w64 headers specialises
// templates of the global scope; hence the full qualification of each name. It also has to follow
// the interface and IID declarations, whose constants it reads. Taking the numbers from IID_
// constants keeps the text in the interface list the only place where an IID is written.
VORNAK_WV2_INTERFACES(VORNAK_WV2_DECLARE_UUIDOF)

// ---------------------------------------------------------------------------------------
// The engine DLL's environment-creation export: EmbeddedBrowserWebView.dll in the runtime's
// EBWebView\<arch> folder. `runtime_type` is 0 for an installed runtime, 1 for a
// fixed-version folder; `options` is queried for the options interfaces.
namespace shell::platform::win32::wv2 {

// A narrow string even in a Unicode build, because GetProcAddress takes export names as plain char
// text. The lookup is case-sensitive, so the spelling has to match exactly. The alias below is a
// function type and not a pointer, so the address found is cast to CreateEnvironmentFn*; its
// parameters and calling convention must agree with the export, as no compiler or linker checks
// them.
inline constexpr char kCreateEnvironmentExport[] = "CreateWebViewEnvironmentWithOptionsInternal";

using CreateEnvironmentFn = HRESULT STDAPICALLTYPE(
    bool check_running_instance, int runtime_type, PCWSTR user_data_folder, IUnknown* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);

// The two values for runtime_type. The parameter is a plain int, so the compiler accepts any
// number there, and the constants keep the choice readable at the call.
inline constexpr int kRuntimeInstalled = 0;
// Goes together with a DLL loaded from a folder that the host supplies itself, so the choice of
// constant has to follow from where the DLL was found.
inline constexpr int kRuntimeFixedVersion = 1;

}  // namespace shell::platform::win32::wv2
