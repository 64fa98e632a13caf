import createReconciler from 'react-reconciler';
import { hostConfig } from './hostConfig.js';

export const reconciler = createReconciler(hostConfig);
