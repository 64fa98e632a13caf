// The framework's JavaScript API, as applications import it ("react-native").
export { AppRegistry } from './modules/AppRegistry.js';
export { NativeModules } from './modules/NativeModules.js';
export { NativeEventEmitter } from './modules/NativeEventEmitter.js';
export { Appearance, useColorScheme } from './modules/Appearance.js';
export { Platform } from './modules/Platform.js';
export { StyleSheet } from './modules/StyleSheet.js';
export { PlatformColor, processColor } from './modules/colors.js';
export { View } from './components/View.js';
export { Text } from './components/Text.js';
export { ScrollView } from './components/ScrollView.js';
export { Pressable } from './components/Pressable.js';
export {
  requireNativeComponent, MacCheckbox, MacComboBox, MacSelect, MacDragView, VLMMacTextView,
} from './components/native.js';
export { findNodeHandle } from './renderer/refs.js';
